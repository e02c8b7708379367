// The slow-motion follow camera of a decisive shot: it replaces the main view, slows
// the world to a fifth, trails the missile from above and to the side, watches the
// impact, then hands the view and normal time back.
#pragma once

#include "platform/core/GameObject.h"

class Bullet;
class Camera;
class FeedbackPlayer;

class BulletCamera : public Behaviour {
  CS_OBJECT(BulletCamera)

 public:
  Ref<Bullet> target;
  Vec3 hitPos{0.f};
  // Expected flight time in seconds; the creator sets it from the distance and speed.
  float hitTime = 1.8f;
  // Played as the world slows and as it comes back to speed (optional). The camera is
  // destroyed as it ends, so the end's sequence should play detached.
  Ref<FeedbackPlayer> slowMotionStartFeedback;
  Ref<FeedbackPlayer> slowMotionEndFeedback;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  bool ending() const { return _ending; }

 private:
  void End();

  Ref<Camera> _camera;
  Ref<Camera> _mainCam;
  bool _ending = false;
  double _startTime = 0.0;
};
