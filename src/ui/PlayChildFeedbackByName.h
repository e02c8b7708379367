// Starts the effect sequences under its object that carry a given name: an
// animation event or a button names the child ("Pop", "Sparkle") to play.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

class PlayChildFeedbackByName : public Behaviour {
  CS_OBJECT(PlayChildFeedbackByName)

 public:
  // Plays every FeedbackPlayer among the active descendants (this object included)
  // whose object is named exactly `feedbackName`.
  void PlayChildFeedback(std::string feedbackName);
};
