// The warning shown while a thrown prop is on its way: its content stays up until the
// prop breaks or its throw ends without a hit, with a left or right arrow while the
// prop is in the outer fifth of the screen on that side. Scene data wires the prop's
// thrown channel to Show().
#pragma once

#include "platform/core/GameObject.h"

class Camera;
class Throwable;

class DangerUI : public Behaviour {
  CS_OBJECT(DangerUI)

 public:
  Ref<GameObject> content;
  Ref<GameObject> leftArrow;
  Ref<GameObject> rightArrow;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // Activates the warning; a target carrying a Throwable becomes the prop warned about.
  // The warning takes the place of the hit labels: Show() calls clearHitLabels.
  void Show(GameObject* target);

  // Removes every hit label on screen. The HUD, which owns the labels, sets it when its
  // types are registered (the props never see the HUD's code).
  static inline void (*clearHitLabels)() = nullptr;

  // Whether the warning's content is on screen now.
  bool warningShown() const;

  Throwable* target() const { return _target.get(); }

 private:
  Ref<Throwable> _target;
  bool _targetSeenFlying = false;  // the target has been seen in flight
  Ref<Camera> _mainCamera;
};
