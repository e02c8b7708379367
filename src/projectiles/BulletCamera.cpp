/*
 * Takes the view over from the main camera, chases the target missile and hands the view back.
 * Start() copies the main camera's pose and lens values before switching it off, so the cut begins
 * from the same picture. Update() then follows the missile, turns towards the hit point once it
 * strikes, or ends by itself if the target disappears. Its clock is unscaled, because the ride
 * itself changes the time scale.
 */
#include "projectiles/BulletCamera.h"

#include <algorithm>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/Tween.h"
#include "projectiles/Bullet.h"
#include "props/Throwable.h"

void BulletCamera::Fields(FieldVisitor& v) {
  Visit(v, "target", target);
  Visit(v, "hitPos", hitPos);
  Visit(v, "hitTime", hitTime);
  Visit(v, "slowMotionStartFeedback", slowMotionStartFeedback);
  Visit(v, "slowMotionEndFeedback", slowMotionEndFeedback);
}

void BulletCamera::Start() {
  _mainCam = Camera::main();
  Camera* main = _mainCam.get();
  if (main) transform()->SetPositionAndRotation(main->transform()->position(), main->transform()->rotation());
  _camera = GetComponent<Camera>();
  if (Camera* cam = _camera.get(); cam && main) {
    cam->SetFocalLength(main->focalLength());
    cam->fieldOfView = main->fieldOfView;
  }
  if (main) main->SetEnabled(false);
  // Props in the air hang still while the camera rides; they are let go at its end.
  for (Throwable* p : FindObjectsOfType<Throwable>())
    if (p->IsThrown()) p->paused = true;
  // The time-scale tweens outlive the camera: they are tied to nothing and run to the end.
  auto fall = std::make_shared<float>(1.f);
  Tween::To<float>([fall] { return *fall; },
                   [fall](float v) {
                     *fall = v;
                     Time::SetTimeScale(v);
                   },
                   0.2f, 0.1f)
      .SetDelay(0.05f);
  // This value starts at 0.3 by itself and never reads the current scale. The delay is unscaled,
  // or the slowdown would stretch it. With hitTime 1.8 the recovery runs from 1.8 s to 2.4 s; with
  // hitTime 5 the cap starts it at 2 s.
  auto recovery = std::make_shared<float>(0.3f);
  Tween::To<float>([recovery] { return *recovery; },
                   [recovery](float v) {
                     *recovery = v;
                     Time::SetTimeScale(v);
                   },
                   1.f, 0.6f)
      .SetClock(Clock::Unscaled)
      .SetDelay(std::min(hitTime, 2.f));
  if (Camera* cam = _camera.get()) Tween::FieldOfView(cam, 100.f, 1.5f).SetClock(Clock::Unscaled).SetEase(Ease::InQuad).SetDelay(0.02f);
  _startTime = Time::unscaledTime();
  if (FeedbackPlayer* f = slowMotionStartFeedback.get()) f->PlayFeedbacks();
}

void BulletCamera::Update() {
  const float elapsed = float(Time::unscaledTime() - _startTime);
  const float dt = Time::unscaledDeltaTime();
  Transform* t = transform();
  Bullet* b = target.get();
  // With the missile gone the camera holds its pose. _ending means a delayed End() is already due,
  // so the one-second fallback must not call it too.
  if (!b) {
    if (elapsed > 1.f && !_ending) End();
    return;
  }
  if (b->hasHitTarget && !_ending) {
    _ending = true;
    hitPos = b->transform()->position();
    Tween::Delay(this, 1.8f, Clock::Unscaled, [this] { End(); });
    return;
  }
  if (!b->hasHitTarget && elapsed > 0.f) {
    const Vec3 missile = b->transform()->position();
    if (elapsed > 0.1f) {
      // The share of the gap closed this frame grows with elapsed time until the 0.86 cap. At
      // elapsed 0.35 and dt 0.02 it is 0.02 * 0.6 + 0.01 = 0.022.
      const float k = Mathf::Clamp01(dt * std::min(elapsed + 0.25f, 0.86f) + 0.01f);
      t->SetPosition(t->position() + (missile + Vec3(3.f, 4.f, 0.f) - t->position()) * k);
    }
    const Vec3 d = missile - t->position();
    if (glm::length(d) > 1e-4f) {
      const Quat look = QuatLookRotation(d);
      Quat from = t->rotation();
      // A quaternion and its negative are the same rotation; flipping the sign makes the lerp take
      // the shorter arc.
      if (glm::dot(from, look) < 0.f) from = -from;
      t->SetRotation(glm::normalize(glm::lerp(from, look, Mathf::Clamp01(dt * 0.4f))));
    }
    return;
  }
  const Vec3 d = hitPos - t->position();
  if (glm::length(d) > 1e-4f) t->SetRotation(QuatSlerp(t->rotation(), QuatLookRotation(d), dt * 0.5f));
}

void BulletCamera::End() {
  SetEnabled(false);
  if (Camera* main = _mainCam.get()) main->SetEnabled(true);
  Time::SetTimeScale(1.f);
  if (FeedbackPlayer* f = slowMotionEndFeedback.get()) f->PlayFeedbacks();
  for (Throwable* p : FindObjectsOfType<Throwable>())
    if (p->IsThrown()) p->paused = false;
  Destroy(gameObject());
}
