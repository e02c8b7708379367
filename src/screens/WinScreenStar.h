// One star slot of the results panel: its caption shows as soon as the slot is
// earned, the lit star a moment later, with its chime.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

class FeedbackPlayer;
class TextLabel;

class WinScreenStar : public Behaviour {
  CS_OBJECT(WinScreenStar)

 public:
  Ref<TextLabel> text;       // the caption
  Ref<GameObject> filled;    // the lit star
  Ref<FeedbackPlayer> fillFeedback;  // optional: played as the star lights

  void Fields(FieldVisitor& v) override;
  void OnDisable() override;

  // Shows the caption now and the lit star after `delay` real seconds.
  void Fill(float delay);
  void SetText(const std::string& str);
};
