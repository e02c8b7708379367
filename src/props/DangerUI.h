// The warning shown while a thrown prop is on its way: its content stays up until the
// prop breaks, with a left or right arrow while the prop is in the outer fifth of the
// screen on that side. Scene data wires the prop's thrown channel to Show().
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
  void Show(GameObject* target);

  Throwable* target() const { return _target.get(); }

 private:
  Ref<Throwable> _target;
  Ref<Camera> _mainCamera;
};
