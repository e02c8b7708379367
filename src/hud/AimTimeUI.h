// A bar that shrinks while an aim runs, on levels with an aim-time limit: full at
// the start of the aim, a sliver when the limit is reached. Shown and hidden by the
// aim controller's start-aim and stop-aim channels (scene wiring).
#pragma once

#include "platform/core/GameObject.h"

class AimController;

class AimTimeUI : public Behaviour {
  CS_OBJECT(AimTimeUI)

 public:
  Ref<GameObject> content;     // the bar's frame
  Ref<Transform> aimTimeBar;   // its local x scale is the bar's length

  void Fields(FieldVisitor& v) override {
    Visit(v, "content", content);
    Visit(v, "aimTimeBar", aimTimeBar);
  }
  void Start() override;
  void Update() override;

  void StartAiming();
  void StopAiming();

 private:
  Ref<AimController> _aimController;
};
