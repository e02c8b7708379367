// An authored sequence of effects that game code only starts and stops: sounds,
// camera shakes, particle bursts, scale punches, haptic pulses and objects made from a
// template, each after its own delay. PlayFeedbacks() starts the whole sequence (a
// running one is stopped first, so effects never pile up); StopFeedbacks() cancels
// what has not run yet and lets shakes and punches settle back to rest at once.
//
// Nothing here changes how the game plays out: a camera shake moves only the drawn
// view (Camera::shakeOffset), never the camera's transform that aims are cast from,
// and the variation of a sound's pitch and volume comes from the cosmetic random
// stream, not the game's.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

class ParticleEmitter;

enum class FeedbackType { Sound, CameraShake, ParticleBurst, ScalePunch, HapticPulse, Spawn };
template <>
struct EnumNames<FeedbackType> {
  static constexpr const char* names[] = {"Sound", "CameraShake", "ParticleBurst", "ScalePunch", "HapticPulse", "Spawn"};
};

// One effect of the sequence. Only the fields of its type are read.
struct FeedbackStep {
  FeedbackType type = FeedbackType::Sound;
  bool active = true;
  float delay = 0.f;  // seconds after PlayFeedbacks(), on the player's clock
  // Sound.
  SoundEffect sound = SoundEffect::Click;
  float volume = 1.f;
  float pitch = 1.f;  // 2: an octave up
  // Each play varies the pitch by up to this fraction either way, and takes up to
  // this fraction off the volume, so a quick run of the same sound is not mechanical.
  float pitchRandomness = 0.05f;
  float volumeRandomness = 0.1f;
  // Beyond this distance from the main camera the sound fades as distance grows
  // (half as loud at twice the distance); 0 plays it at its volume wherever it is.
  float fullVolumeDistance = 0.f;
  // CameraShake: what shakes (empty: the main camera, or the perspective camera drawn
  // last when the main one is a flat 2D view); a camera's picture shakes, anything
  // else moves. ScalePunch: what is punched (empty: the player's own object).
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
  // Takes the colour the sequence was played with (PlayFeedbacks(tint)): sparks in
  // the colour of the part that burst, chips in the missile's.
  bool tinted = false;
  // Spawn: a copy of `prefab` (a template) is made under `parent`, or, without one,
  // at the player's position at the scene's root; it is removed after `lifetime`
  // seconds on the player's clock (0: it stays, to remove itself).
  Ref<GameObject> prefab;
  Ref<Transform> parent;
  float lifetime = 0.f;

  void Fields(FieldVisitor& v);
};

class FeedbackPlayer : public Behaviour {
  CS_OBJECT(FeedbackPlayer)

 public:
  std::vector<FeedbackStep> feedbacks;
  // Delays, shakes and punches run on unscaled time, unaffected by slow motion.
  bool unscaledTime = false;
  // What a ScalePunch without its own target punches (empty: this object). A game
  // object nesting a shared sequence sets this one field to its own model.
  Ref<Transform> punchTarget;
  // Plays a copy of this object placed where it is, at the scene's root, removed once
  // the sequence is over: for effects that must outlive their owner, which is switched
  // off or destroyed at the moment it plays them (a villager dying, a prop breaking).
  bool playDetached = false;
  // Plays the sequence each time its object is switched on: a screen appearing.
  bool playOnEnable = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  void PlayFeedbacks();
  // The same, with a colour for the bursts marked `tinted` (their particles' colours
  // times `tint`); untinted bursts and a plain PlayFeedbacks() keep the authored ones.
  void PlayFeedbacks(const Color& tint);
  void StopFeedbacks();
  // True while a step is waiting for its delay or a shake or punch is moving.
  bool IsPlaying() const;
  // Seconds from PlayFeedbacks() until the last delay, shake, punch, spawned object's
  // lifetime or burst particle is over (sounds play on in the mixer, apart).
  float SequenceLength() const;

 private:
  void RunStep(size_t index);
  void PlayDetachedCopy(const Color& tint);
  Clock clock() const { return unscaledTime ? Clock::Unscaled : Clock::Scaled; }
  std::vector<TweenHandle> _delays;   // steps still waiting
  std::vector<TweenHandle> _motions;  // shakes and punches under way
  Color _tint = Color::White();       // of the sequence under way
};
