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
  Visit(v, "pitch", pitch);
  Visit(v, "pitchRandomness", pitchRandomness);
  Visit(v, "volumeRandomness", volumeRandomness);
  Visit(v, "fullVolumeDistance", fullVolumeDistance);
  Visit(v, "target", target);
  Visit(v, "duration", duration);
  Visit(v, "amplitude", amplitude);
  Visit(v, "vibrato", vibrato);
  Visit(v, "elasticity", elasticity);
  Visit(v, "particles", particles);
  Visit(v, "count", count);
  Visit(v, "tinted", tinted);
  Visit(v, "prefab", prefab);
  Visit(v, "parent", parent);
  Visit(v, "lifetime", lifetime);
}

void FeedbackPlayer::Fields(FieldVisitor& v) {
  Visit(v, "feedbacks", feedbacks);
  Visit(v, "unscaledTime", unscaledTime);
  Visit(v, "punchTarget", punchTarget);
  Visit(v, "playDetached", playDetached);
  Visit(v, "playOnEnable", playOnEnable);
}

void FeedbackPlayer::OnEnable() {
  if (playOnEnable) PlayFeedbacks();
}

void FeedbackPlayer::OnDisable() { StopFeedbacks(); }

void FeedbackPlayer::PlayFeedbacks() { PlayFeedbacks(Color::White()); }

void FeedbackPlayer::PlayFeedbacks(const Color& tint) {
  if (!gameObject() || !gameObject()->activeInHierarchy() || IsDestroying()) return;
  if (playDetached) {
    PlayDetachedCopy(tint);
    return;
  }
  StopFeedbacks();
  _tint = tint;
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

float FeedbackPlayer::SequenceLength() const {
  float length = 0.f;
  for (const FeedbackStep& s : feedbacks) {
    if (!s.active) continue;
    float own = 0.f;
    switch (s.type) {
      case FeedbackType::CameraShake:
      case FeedbackType::ScalePunch: own = s.duration; break;
      case FeedbackType::Spawn: own = s.lifetime; break;
      case FeedbackType::ParticleBurst: {
        const ParticleEmitter* e = s.particles.get();
        if (!e) e = gameObject() ? gameObject()->GetComponentInChildren<ParticleEmitter>() : nullptr;
        if (e) own = e->lifetime * (1.f + std::max(0.f, e->lifetimeRandomness));
        break;
      }
      case FeedbackType::Sound:
      case FeedbackType::HapticPulse: break;
    }
    length = std::max(length, std::max(0.f, s.delay) + std::max(0.f, own));
  }
  return length;
}

void FeedbackPlayer::PlayDetachedCopy(const Color& tint) {
  const Transform* t = transform();
  GameObject* copy = Instantiate(gameObject(), t->position(), t->rotation());
  if (!copy) return;
  FeedbackPlayer* player = copy->GetComponent<FeedbackPlayer>();
  if (!player) return;
  player->playDetached = false;
  player->PlayFeedbacks(tint);
  // A little past the end, so the last particles fade out rather than vanish.
  Ref<GameObject> self(copy);
  Tween::Delay(player, player->SequenceLength() + 0.1f, clock(), [self] {
    if (GameObject* g = self.get()) Destroy(g);
  });
}

namespace {
// The camera a shake without a target moves: the main one, unless that is a flat 2D
// view (an interface camera is the main one while a slow-motion camera has the 3D
// view), then the enabled perspective camera drawn last.
Camera* ShakenCamera() {
  Camera* cam = Camera::main();
  if (cam && !cam->orthographic) return cam;
  Camera* last = nullptr;
  for (Camera* c : Camera::allCameras())
    if (!c->orthographic) last = c;
  return last ? last : cam;
}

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
    case FeedbackType::Sound: {
      const float pr = std::clamp(s.pitchRandomness, 0.f, 0.9f);
      const float vr = std::clamp(s.volumeRandomness, 0.f, 1.f);
      // Both draws are made even when a range is 0, so the stream's use does not
      // depend on the authored values.
      const float pitch = s.pitch * (1.f + CosmeticRandom::Range(-pr, pr));
      float volume = s.volume * (1.f - CosmeticRandom::Range(0.f, vr));
      if (s.fullVolumeDistance > 0.f)
        if (Camera* listener = Camera::main()) {
          const float d = glm::length(transform()->position() - listener->transform()->position());
          if (d > s.fullVolumeDistance) volume *= s.fullVolumeDistance / d;
        }
      Audio::Play(s.sound, volume, pitch);
      break;
    }
    case FeedbackType::Spawn: {
      const GameObject* original = s.prefab.get();
      if (!original) break;
      GameObject* made = nullptr;
      if (Transform* p = s.parent.get())
        made = Instantiate(original, p);
      else
        made = Instantiate(original, transform()->position(), original->transform()->localRotation());
      if (made && s.lifetime > 0.f) {
        Ref<GameObject> m(made);
        Tween::Delay(this, s.lifetime, clock(), [m] {
          if (GameObject* g = m.get()) Destroy(g);
        });
      }
      break;
    }
    case FeedbackType::HapticPulse: Haptics::LightImpact(); break;
    case FeedbackType::ParticleBurst: {
      ParticleEmitter* e = s.particles.get();
      if (!e) e = gameObject()->GetComponentInChildren<ParticleEmitter>();
      if (e && s.count > 0) e->Emit(s.count, s.tinted ? _tint : Color::White());
      break;
    }
    case FeedbackType::ScalePunch: {
      Transform* t = s.target ? s.target.get() : punchTarget ? punchTarget.get() : transform();
      if (!t || s.duration <= 0.f) break;
      _motions.push_back(
          Tween::PunchScale(t, Vec3(s.amplitude), s.duration, s.vibrato, s.elasticity).SetClock(clock()).handle());
      break;
    }
    case FeedbackType::CameraShake: {
      Transform* t = s.target.get();
      Camera* cam = t ? t->gameObject()->GetComponent<Camera>() : ShakenCamera();
      if (cam) t = cam->transform();
      if (!t || s.duration <= 0.f) break;
      // The shake adds an offset and takes the last one away each step, so other
      // shakes, and code moving the object meanwhile, are not undone. A camera's
      // offset is its drawn view's only; anything else moves its local position.
      auto applied = std::make_shared<Vec3>(0.f);
      Ref<Transform> target(t);
      Ref<Camera> camera(cam);
      const int vibrato = s.vibrato;
      const float amplitude = s.amplitude;
      auto set = [target, camera, applied, vibrato, amplitude](float p) {
        const Vec2 o = p >= 1.f ? Vec2(0.f) : ShakeOffset(p, vibrato, amplitude);
        if (Camera* c = camera.get()) {
          const Vec3 offset(o.x, o.y, 0.f);
          c->shakeOffset += offset - *applied;
          *applied = offset;
          return;
        }
        Transform* tr = target.get();
        if (!tr) return;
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
