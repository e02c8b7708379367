#include "platform/services/FeedbackPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/services/Haptics.h"

void FeedbackStep::Fields(FieldVisitor& v) {
  Visit(v, "type", type);
  Visit(v, "active", active);
  Visit(v, "delay", delay);
  Visit(v, "sound", sound);
  Visit(v, "volume", volume);
  Visit(v, "target", target);
  Visit(v, "duration", duration);
  Visit(v, "amplitude", amplitude);
  Visit(v, "vibrato", vibrato);
  Visit(v, "elasticity", elasticity);
  Visit(v, "particles", particles);
  Visit(v, "count", count);
}

void FeedbackPlayer::Fields(FieldVisitor& v) {
  Visit(v, "feedbacks", feedbacks);
  Visit(v, "unscaledTime", unscaledTime);
}

void FeedbackPlayer::OnDisable() { StopFeedbacks(); }

void FeedbackPlayer::PlayFeedbacks() {
  if (!gameObject() || !gameObject()->activeInHierarchy() || IsDestroying()) return;
  StopFeedbacks();
  for (size_t i = 0; i < feedbacks.size(); ++i) {
    if (!feedbacks[i].active) continue;
    if (feedbacks[i].delay > 0.f)
      _delays.push_back(Tween::Delay(this, feedbacks[i].delay, clock(), [this, i] { RunStep(i); }));
    else
      RunStep(i);
  }
}

void FeedbackPlayer::StopFeedbacks() {
  for (TweenHandle h : _delays) Tween::Kill(h, false);
  // Completing a shake or punch puts its target back at rest.
  for (TweenHandle h : _motions) Tween::Kill(h, true);
  _delays.clear();
  _motions.clear();
}

bool FeedbackPlayer::IsPlaying() const {
  auto active = [](TweenHandle h) { return Tween::IsActive(h); };
  return std::any_of(_delays.begin(), _delays.end(), active) || std::any_of(_motions.begin(), _motions.end(), active);
}

namespace {
// The offset of a shake at progress p (0..1): two swings out of step on the view's
// right and up axes, fading to nothing at the end. No random numbers, so a shake never
// changes what the game draws next.
Vec2 ShakeOffset(float p, int vibrato, float amplitude) {
  const float fade = 1.f - p;
  const float w = 2.f * Mathf::PI * float(std::max(1, vibrato)) * p;
  return Vec2(std::sin(w), std::sin(w * 1.37f + 1.f)) * (amplitude * fade);
}
}  // namespace

void FeedbackPlayer::RunStep(size_t index) {
  if (index >= feedbacks.size()) return;
  const FeedbackStep& s = feedbacks[index];
  switch (s.type) {
    case FeedbackType::Sound: Audio::Play(s.sound, s.volume); break;
    case FeedbackType::HapticPulse: Haptics::LightImpact(); break;
    case FeedbackType::ParticleBurst: {
      ParticleEmitter* e = s.particles.get();
      if (!e) e = gameObject()->GetComponentInChildren<ParticleEmitter>();
      if (e && s.count > 0) e->Emit(s.count);
      break;
    }
    case FeedbackType::ScalePunch: {
      Transform* t = s.target ? s.target.get() : transform();
      if (!t || s.duration <= 0.f) break;
      _motions.push_back(
          Tween::PunchScale(t, Vec3(s.amplitude), s.duration, s.vibrato, s.elasticity).SetClock(clock()).handle());
      break;
    }
    case FeedbackType::CameraShake: {
      Transform* t = s.target.get();
      if (!t) {
        Camera* cam = Camera::main();
        t = cam ? cam->transform() : nullptr;
      }
      if (!t || s.duration <= 0.f) break;
      // The shake adds an offset to the local position and takes the last one away
      // each step, so code moving the camera meanwhile is not undone.
      auto applied = std::make_shared<Vec3>(0.f);
      Ref<Transform> target(t);
      const int vibrato = s.vibrato;
      const float amplitude = s.amplitude;
      auto set = [target, applied, vibrato, amplitude](float p) {
        Transform* tr = target.get();
        if (!tr) return;
        const Vec2 o = p >= 1.f ? Vec2(0.f) : ShakeOffset(p, vibrato, amplitude);
        const Quat r = tr->localRotation();
        const Vec3 offset = r * Vec3(o.x, 0.f, 0.f) + r * Vec3(0.f, o.y, 0.f);
        tr->SetLocalPosition(tr->localPosition() - *applied + offset);
        *applied = offset;
      };
      auto progress = std::make_shared<float>(0.f);
      _motions.push_back(Tween::To<float>(
                             t, [progress] { return *progress; },
                             [progress, set](float p) {
                               *progress = p;
                               set(p);
                             },
                             1.f, s.duration)
                             .SetEase(Ease::Linear)
                             .SetClock(clock())
                             .handle());
      break;
    }
  }
}
