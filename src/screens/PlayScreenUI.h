// The overlay during play: its tutorial text goes after the tutorial levels.
#pragma once

#include "platform/core/GameObject.h"

class PlayScreenUI : public Behaviour {
  CS_OBJECT(PlayScreenUI)

 public:
  Ref<GameObject> tutorialText;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
};
