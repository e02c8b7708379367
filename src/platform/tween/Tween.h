// Tweens and delayed calls.
//
//   Tween::Delay(0.5f, Clock::Unscaled, [] { ... });
//   Tween::Move(transform(), to, 0.5f).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo);
//   Tween::To(camera, getter, setter, 40.f, 0.3f).OnComplete([] { ... });
//
// Every call names its clock; the default is scaled (game) time. A tween may be tied
// to a target object: it is dropped silently once the target is destroyed (or marked
// for destruction), and none of its callbacks run after that. Transform tweens are
// tied to their transform.
//
// Tweens are stepped by the TweenSystem after Update, scaled ones on Time::deltaTime
// and unscaled ones on Time::unscaledDeltaTime. A tween made during Update is stepped
// in the same frame; one made inside a tween callback starts with the next step. The
// start value is read when the tween starts, after its delay.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"

enum class LoopType { Restart, Yoyo };
template <>
struct EnumNames<LoopType> {
  static constexpr const char* names[] = {"Restart", "Yoyo"};
};

// Fast takes the shortest way to the end rotation; FastBeyond360 turns through the
// Euler angles given, so (0, 720, 0) spins twice.
enum class RotateMode { Fast, FastBeyond360 };
template <>
struct EnumNames<RotateMode> {
  static constexpr const char* names[] = {"Fast", "FastBeyond360"};
};

// A generational id: zero is null, and a stale id (its tween gone) reads inactive.
struct TweenHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const TweenHandle&) const = default;
};

// What a tween drives. Begin() reads the start value; Apply() gets the eased
// progress, which may leave 0..1 for overshooting eases.
class TweenAction {
 public:
  virtual ~TweenAction() = default;
  virtual void Begin() {}
  virtual void Apply(float t) {}
  // Turns the end value into an offset from the start value (after Begin()).
  virtual void MakeRelative() {}
  // How far the tween goes, for speed-based tweens (after Begin()).
  virtual float Distance() const { return 0.f; }
};

// The fluent face of one tween. It only holds the handle: copying it is free, and
// every call on a tween that is gone does nothing.
class Tweener {
 public:
  Tweener() = default;
  explicit Tweener(TweenHandle h) : _h(h) {}

  Tweener& SetEase(Ease ease);
  // loops < 0 repeats for ever; 0 and 1 both play once.
  Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tweener& SetDelay(float seconds);
  // The duration given is then a speed (units, or degrees, per second).
  Tweener& SetSpeedBased(bool on = true);
  // A factor on this tween's time only (2 runs it twice as fast).
  Tweener& SetTimeScale(float factor);
  Tweener& SetClock(Clock clock);
  Tweener& SetTarget(Object* target);
  // The end value is an offset from the start value.
  Tweener& SetRelative(bool on = true);
  // With auto-kill off the tween stays after completing, so it can be rewound.
  Tweener& SetAutoKill(bool on);
  Tweener& OnUpdate(std::function<void()> fn);
  Tweener& OnComplete(std::function<void()> fn);

  Tweener& Pause();
  Tweener& Play();
  // Back to the start value (and the delay), paused.
  Tweener& Rewind();
  // Rewind and play.
  Tweener& Restart();
  // Stops the tween; with `complete` it first jumps to its end and runs OnComplete.
  void Kill(bool complete = false);

  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  TweenHandle handle() const { return _h; }
  operator TweenHandle() const { return _h; }

 private:
  TweenHandle _h;
};

// Interpolation and distance for the value types a tween can drive.
namespace TweenMath {
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline int Lerp(int a, int b, float t) { return int(std::lround(float(a) + float(b - a) * t)); }
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec4 Lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline float Distance(float a, float b) { return std::fabs(b - a); }
inline float Distance(int a, int b) { return std::fabs(float(b - a)); }
template <class V>
float Distance(const V& a, const V& b) {
  return glm::length(b - a);
}
inline float Distance(const Color& a, const Color& b) { return glm::length(b.ToVec4() - a.ToVec4()); }
inline float Add(float a, float b) { return a + b; }
inline int Add(int a, int b) { return a + b; }
template <class V>
V Add(const V& a, const V& b) {
  return a + b;
}
inline Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
}  // namespace TweenMath

// A value read through a getter and written through a setter.
template <class T, class Get, class Set>
class ValueTweenAction final : public TweenAction {
 public:
  ValueTweenAction(Get get, Set set, T end) : _get(std::move(get)), _set(std::move(set)), _end(end) {}
  void Begin() override { _from = _get(); }
  void MakeRelative() override { _end = TweenMath::Add(_from, _end); }
  void Apply(float t) override { _set(TweenMath::Lerp(_from, _end, t)); }
  float Distance() const override { return TweenMath::Distance(_from, _end); }

 private:
  Get _get;
  Set _set;
  T _from{};
  T _end;
};

namespace Tween {
// ---- delayed calls ----
Tweener Delay(float seconds, std::function<void()> fn);
Tweener Delay(float seconds, Clock clock, std::function<void()> fn);
// Dropped with `target`: `fn` never runs once the target is destroyed.
Tweener Delay(Object* target, float seconds, Clock clock, std::function<void()> fn);

// Registers a tween over `action` (the primitive behind every maker below).
Tweener Add(std::unique_ptr<TweenAction> action, float duration, Object* target);

// ---- value tweens through a getter and a setter ----
template <class T, class Get, class Set>
Tweener To(Object* target, Get getter, Set setter, T end, float duration) {
  return Add(std::make_unique<ValueTweenAction<T, Get, Set>>(std::move(getter), std::move(setter), end), duration,
             target);
}
template <class T, class Get, class Set>
Tweener To(Get getter, Set setter, T end, float duration) {
  return To<T>(nullptr, std::move(getter), std::move(setter), end, duration);
}

// ---- transform tweens (tied to the transform) ----
Tweener Move(Transform* t, const Vec3& to, float duration);
Tweener MoveLocal(Transform* t, const Vec3& to, float duration);
Tweener Rotate(Transform* t, const Vec3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
Tweener RotateLocal(Transform* t, const Vec3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
Tweener ScaleLocal(Transform* t, const Vec3& to, float duration);
Tweener ScaleLocal(Transform* t, float to, float duration);
// Shakes the local scale by `punch` and settles back where it started: `vibrations`
// swings over the duration, fading linearly; `elasticity` (0..1) is how far a swing
// goes back past the start, relative to the punch. Linear ease unless set otherwise,
// so the swings stay evenly spaced.
Tweener PunchScale(Transform* t, const Vec3& punch, float duration, int vibrations = 10, float elasticity = 1.f);

// The field of view of a camera (any type with fieldOfView()/SetFieldOfView(float),
// or a public float fieldOfView), tied to the camera.
template <class Camera>
Tweener FieldOfView(Camera* camera, float to, float duration) {
  auto get = [camera]() -> float {
    if constexpr (requires { camera->fieldOfView(); })
      return camera->fieldOfView();
    else
      return camera->fieldOfView;
  };
  auto set = [camera](float v) {
    if constexpr (requires { camera->SetFieldOfView(v); })
      camera->SetFieldOfView(v);
    else
      camera->fieldOfView = v;
  };
  return To<float>(camera, get, set, to, duration);
}

// ---- control ----
void Kill(TweenHandle h, bool complete = false);
// Every tween tied to `target`; returns how many were killed.
int KillTarget(const Object* target, bool complete = false);
// Every tween (a scene reload starts from a clean slate).
void KillAll(bool complete = false);
bool IsActive(TweenHandle h);
// True while a tween tied to `target` is playing.
bool IsTweening(const Object* target);
// Tweens alive, playing or not.
int ActiveCount();
}  // namespace Tween
