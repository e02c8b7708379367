// An authored sequence of effects that game code only starts and stops: sounds,
// camera shakes, particle bursts, scale punches and haptic pulses, each after its own
// delay. PlayFeedbacks() starts the whole sequence (a running one is stopped first,
// so effects never pile up); StopFeedbacks() cancels what has not run yet and lets
// shakes and punches settle back to rest at once.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

class ParticleEmitter;

enum class FeedbackType { Sound, CameraShake, ParticleBurst, ScalePunch, HapticPulse };
template <>
struct EnumNames<FeedbackType> {
  static constexpr const char* names[] = {"Sound", "CameraShake", "ParticleBurst", "ScalePunch", "HapticPulse"};
};

// One effect of the sequence. Only the fields of its type are read.
struct FeedbackStep {
  FeedbackType type = FeedbackType::Sound;
  bool active = true;
  float delay = 0.f;  // seconds after PlayFeedbacks(), on the player's clock
  // Sound.
  SoundEffect sound = SoundEffect::Click;
  float volume = 1.f;
  // CameraShake: what shakes (empty: the main camera). ScalePunch: what is punched
  // (empty: the player's own object).
  Ref<Transform> target;
  float duration = 0.3f;
  // CameraShake: the largest offset, in world units. ScalePunch: the scale added at
  // the first swing's peak.
  float amplitude = 0.15f;
  int vibrato = 10;         // swings over the duration
  float elasticity = 1.f;   // ScalePunch: how far a swing goes back past rest (0..1)
  // ParticleBurst (empty: the first emitter on the player's object or below it).
  Ref<ParticleEmitter> particles;
  int count = 20;

  void Fields(FieldVisitor& v);
};

class FeedbackPlayer : public Behaviour {
  CS_OBJECT(FeedbackPlayer)

 public:
  std::vector<FeedbackStep> feedbacks;
  // Delays, shakes and punches run on unscaled time, unaffected by slow motion.
  bool unscaledTime = false;

  void Fields(FieldVisitor& v) override;
  void OnDisable() override;

  void PlayFeedbacks();
  void StopFeedbacks();
  // True while a step is waiting for its delay or a shake or punch is moving.
  bool IsPlaying() const;

 private:
  void RunStep(size_t index);
  Clock clock() const { return unscaledTime ? Clock::Unscaled : Clock::Scaled; }
  std::vector<TweenHandle> _delays;   // steps still waiting
  std::vector<TweenHandle> _motions;  // shakes and punches under way
};
