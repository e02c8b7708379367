/*
 * Builds tweens and forwards the fluent calls on them to the TweenSystem, which owns their data. A
 * maker wraps the thing to drive in an action, which reads the start value in Begin() and writes
 * in Apply(), and returns a Tweener holding the new tween's handle. Each Tweener call looks that
 * handle up afresh and does nothing when the tween is gone, so no pointer to tween data is kept
 * between calls.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenSystem.h"

namespace {
TweenSystem::Data* Find(TweenHandle h) { return TweenSystem::Get().Find(h); }

// The rotation in world or local space, the shortest way or through the Euler angles.
class RotateAction final : public TweenAction {
 public:
  RotateAction(Transform* t, const Vec3& euler, RotateMode mode, bool local)
      : _t(t), _endEuler(euler), _mode(mode), _local(local) {}
  // Keeps the start both as a quaternion and as Euler angles: Fast blends the first, FastBeyond360
  // the second.
  void Begin() override {
    _from = _local ? _t->localRotation() : _t->rotation();
    _fromEuler = EulerFromQuat(_from);
    _to = QuatFromEuler(_endEuler);
  }
  // Offsets are added as Euler angles: (0, 90, 0) from a start of (0, 30, 0) ends at (0, 120, 0).
  // Needs the start read by Begin(), and _to has to be rebuilt for the Fast mode.
  void MakeRelative() override {
    _endEuler = _fromEuler + _endEuler;
    _to = QuatFromEuler(_endEuler);
  }
  void Apply(float t) override {
    Quat q;
    if (_mode == RotateMode::FastBeyond360) {
      // The angles are blended rather than the quaternions, because a quaternion cannot hold whole
      // turns: from 0 to 720 degrees, t = 0.25 gives 180 and t = 0.5 one full turn.
      q = QuatFromEuler(_fromEuler + (_endEuler - _fromEuler) * t);
    } else {
      Quat to = _to;
      // q and -q are the same rotation; a negative dot product means the blend would take the
      // longer arc.
      if (glm::dot(_from, to) < 0.f) to = -to;  // the short way round
      q = glm::normalize(glm::slerp(_from, to, t));
    }
    if (_local)
      _t->SetLocalRotation(q);
    else
      _t->SetRotation(q);
  }
  float Distance() const override {
    // From zero, (0, 720, 0) counts as 720 in FastBeyond360, although the start and end
    // orientations are the same.
    return _mode == RotateMode::FastBeyond360 ? glm::length(_endEuler - _fromEuler) : QuatAngle(_from, _to);
  }

 private:
  Transform* _t;  // alive whenever the action runs: the tween is tied to it
  Vec3 _endEuler;
  RotateMode _mode;
  bool _local;
  Quat _from{1.f, 0.f, 0.f, 0.f}, _to{1.f, 0.f, 0.f, 0.f};
  Vec3 _fromEuler{0.f};
};

// Adds a fading sine wave to the scale found at the start. With 10 vibrations and elasticity 0.5,
// t = 0.025 is the first peak, 1 * 0.975 of the punch, and t = 0.075 the first backward swing, -1
// * 0.5 * 0.925 = -0.4625 of it. Setting the tween relative changes nothing, as MakeRelative() is
// not overridden.
class PunchScaleAction final : public TweenAction {
 public:
  PunchScaleAction(Transform* t, const Vec3& punch, int vibrations, float elasticity)
      : _t(t), _punch(punch), _vibrations(vibrations < 1 ? 1 : vibrations),
        _elasticity(Mathf::Clamp01(elasticity)) {}
  void Begin() override { _from = _t->localScale(); }
  void Apply(float t) override {
    float swing = 0.f;
    // At the ends, and beyond them with an overshooting ease, the swing stays zero and the start
    // scale is written back exactly.
    if (t > 0.f && t < 1.f) {
      swing = std::sin(2.f * Mathf::PI * float(_vibrations) * t);
      if (swing < 0.f) swing *= _elasticity;
      swing *= 1.f - t;  // fades out, and is exactly zero at the end
    }
    _t->SetLocalScale(_from + _punch * swing);
  }

 private:
  Transform* _t;
  Vec3 _punch;
  int _vibrations;
  float _elasticity;
  Vec3 _from{1.f};
};

// The lambdas hold the bare transform pointer, so the transform is also passed as the target,
// which ties the tween's life to it. A null transform gives an empty Tweener, on which chained
// calls do nothing.
Tweener MoveImpl(Transform* t, const Vec3& to, float duration, bool local) {
  if (!t) return {};
  if (local)
    return Tween::To<Vec3>(
        t, [t] { return t->localPosition(); }, [t](const Vec3& v) { t->SetLocalPosition(v); }, to, duration);
  return Tween::To<Vec3>(
      t, [t] { return t->position(); }, [t](const Vec3& v) { t->SetPosition(v); }, to, duration);
}
}  // namespace

// ---- Tweener ---------------------------------------------------------------------

Tweener& Tweener::SetEase(Ease ease) {
  if (auto* d = Find(_h)) d->ease = ease;
  return *this;
}
Tweener& Tweener::SetLoops(int loops, LoopType type) {
  if (auto* d = Find(_h)) {
    d->loops = loops == 0 ? 1 : loops;
    d->loopType = type;
  }
  return *this;
}
Tweener& Tweener::SetDelay(float seconds) {
  if (auto* d = Find(_h)) {
    d->delay = seconds > 0.f ? seconds : 0.f;
    // Before the start this also restarts the countdown, dropping any delay already waited. Once
    // begun, only the stored delay changes.
    if (!d->begun) d->delayLeft = d->delay;
  }
  return *this;
}
Tweener& Tweener::SetSpeedBased(bool on) {
  if (auto* d = Find(_h))
    if (!d->begun) d->speedBased = on;
  // Like SetRelative, this is ignored once the tween has begun, since the distance and end value
  // are worked out from the start.
  return *this;
}
Tweener& Tweener::SetTimeScale(float factor) {
  // Zero, negative and NaN factors all become 0, so time does not run backwards.
  if (auto* d = Find(_h)) d->timeScale = factor > 0.f ? factor : 0.f;
  return *this;
}
Tweener& Tweener::SetClock(Clock clock) {
  if (auto* d = Find(_h)) d->clock = clock;
  return *this;
}
Tweener& Tweener::SetTarget(Object* target) {
  if (auto* d = Find(_h)) {
    // Changes only what the tween is tied to; the action still drives the object it was made with.
    // hasTarget records that a target was given, which a null reference alone could not tell from
    // having none.
    d->target.Set(target);
    d->hasTarget = target != nullptr;
  }
  return *this;
}
Tweener& Tweener::SetRelative(bool on) {
  if (auto* d = Find(_h))
    if (!d->begun) d->relative = on;
  return *this;
}
Tweener& Tweener::SetAutoKill(bool on) {
  if (auto* d = Find(_h)) d->autoKill = on;
  return *this;
}
Tweener& Tweener::OnUpdate(std::function<void()> fn) {
  if (auto* d = Find(_h)) d->onUpdate = std::move(fn);
  return *this;
}
Tweener& Tweener::OnComplete(std::function<void()> fn) {
  if (auto* d = Find(_h)) d->onComplete = std::move(fn);
  return *this;
}
Tweener& Tweener::Pause() {
  if (auto* d = Find(_h)) d->paused = true;
  return *this;
}
Tweener& Tweener::Play() {
  if (auto* d = Find(_h)) d->paused = false;
  return *this;
}
Tweener& Tweener::Rewind() {
  TweenSystem::Get().Rewind(_h);
  return *this;
}
Tweener& Tweener::Restart() {
  TweenSystem::Get().Rewind(_h);
  // Rewind leaves the tween paused, so it has to be set playing again.
  return Play();
}
void Tweener::Kill(bool complete) { TweenSystem::Get().Kill(_h, complete); }
bool Tweener::IsActive() const { return Find(_h) != nullptr; }
bool Tweener::IsPlaying() const {
  auto* d = Find(_h);
  // Also true while the delay is still running, as only the paused and complete flags are checked.
  return d && !d->paused && !d->complete;
}
bool Tweener::IsComplete() const {
  auto* d = Find(_h);
  // A finished tween that was auto-killed reads false here, because its data is gone; use
  // OnComplete to learn of the end.
  return d && d->complete;
}

// ---- makers ----------------------------------------------------------------------

Tweener Tween::Add(std::unique_ptr<TweenAction> action, float duration, Object* target) {
  return Tweener(TweenSystem::Get().Create(std::move(action), duration, target));
}

Tweener Tween::Delay(float seconds, std::function<void()> fn) { return Delay(nullptr, seconds, Clock::Scaled, std::move(fn)); }

Tweener Tween::Delay(float seconds, Clock clock, std::function<void()> fn) {
  return Delay(nullptr, seconds, clock, std::move(fn));
}

Tweener Tween::Delay(Object* target, float seconds, Clock clock, std::function<void()> fn) {
  // A tween without an action: the wait is its duration, not its delay, and fn runs as the
  // completion callback. A negative or NaN wait becomes 0.
  Tweener t = Add(nullptr, seconds > 0.f ? seconds : 0.f, target);
  t.SetClock(clock).OnComplete(std::move(fn)).SetEase(Ease::Linear);
  return t;
}

Tweener Tween::Move(Transform* t, const Vec3& to, float duration) { return MoveImpl(t, to, duration, false); }
Tweener Tween::MoveLocal(Transform* t, const Vec3& to, float duration) { return MoveImpl(t, to, duration, true); }

Tweener Tween::Rotate(Transform* t, const Vec3& eulerTo, float duration, RotateMode mode) {
  if (!t) return {};
  return Add(std::make_unique<RotateAction>(t, eulerTo, mode, false), duration, t);
}
Tweener Tween::RotateLocal(Transform* t, const Vec3& eulerTo, float duration, RotateMode mode) {
  if (!t) return {};
  return Add(std::make_unique<RotateAction>(t, eulerTo, mode, true), duration, t);
}

Tweener Tween::ScaleLocal(Transform* t, const Vec3& to, float duration) {
  if (!t) return {};
  return To<Vec3>(
      t, [t] { return t->localScale(); }, [t](const Vec3& v) { t->SetLocalScale(v); }, to, duration);
}
Tweener Tween::ScaleLocal(Transform* t, float to, float duration) { return ScaleLocal(t, Vec3(to), duration); }

Tweener Tween::PunchScale(Transform* t, const Vec3& punch, float duration, int vibrations, float elasticity) {
  if (!t) return {};
  Tweener tw = Add(std::make_unique<PunchScaleAction>(t, punch, vibrations, elasticity), duration, t);
  // Replaces the default ease, which would crowd the swings together at the start.
  tw.SetEase(Ease::Linear);
  return tw;
}

// ---- control ---------------------------------------------------------------------

void Tween::Kill(TweenHandle h, bool complete) { TweenSystem::Get().Kill(h, complete); }
int Tween::KillTarget(const Object* target, bool complete) { return TweenSystem::Get().KillTarget(target, complete); }
void Tween::KillAll(bool complete) { TweenSystem::Get().KillAll(complete); }
// A completed tween kept by SetAutoKill(false) still counts as active.
bool Tween::IsActive(TweenHandle h) { return Find(h) != nullptr; }
bool Tween::IsTweening(const Object* target) { return TweenSystem::Get().IsTweening(target); }
int Tween::ActiveCount() { return TweenSystem::Get().ActiveCount(); }
