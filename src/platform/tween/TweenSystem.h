// Owns and steps every tween and delayed call (see Tween.h for the rules). Added to
// the engine by the app; Tween:: calls add it on first use when it is missing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

class TweenSystem final : public EngineSystem {
 public:
  struct Data {
    uint32_t generation = 1;
    bool inUse = false;
    std::unique_ptr<TweenAction> action;
    RefBase target;
    bool hasTarget = false;
    Clock clock = Clock::Scaled;
    float timeScale = 1.f;
    float delay = 0.f;
    float delayLeft = 0.f;
    float duration = 0.f;  // a speed until Begin() for speed-based tweens
    bool speedBased = false;
    int loops = 1;  // < 0: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool relative = false;
    bool autoKill = true;
    float position = 0.f;  // seconds into the loops, after the delay
    bool begun = false;
    bool paused = false;
    bool complete = false;
    bool killed = false;
    std::function<void()> onUpdate, onComplete;
  };

  TweenSystem();
  ~TweenSystem() override;

  // The engine's tween system, added on first use.
  static TweenSystem& Get();

  void AfterUpdate() override;

  TweenHandle Create(std::unique_ptr<TweenAction> action, float duration, Object* target);
  // nullptr for a null, stale or killed handle.
  Data* Find(TweenHandle h);
  void Kill(TweenHandle h, bool complete);
  int KillTarget(const Object* target, bool complete);
  void KillAll(bool complete);
  void Rewind(TweenHandle h);
  bool IsTweening(const Object* target);
  int ActiveCount() const;

  // Steps every playing tween on one clock by `dt` (AfterUpdate does both clocks).
  void Step(float scaledDt, float unscaledDt);

 private:
  void StepOne(Data& d, float dt);
  void Begin(Data& d);
  void Finish(Data& d);
  void Apply(Data& d, float p);
  bool TargetGone(const Data& d) const;
  void Sweep();

  std::vector<std::unique_ptr<Data>> _slots;  // index 0 is never used
  std::vector<uint32_t> _free;
  std::vector<uint32_t> _active;   // stepped, in creation order
  std::vector<uint32_t> _pending;  // made since the last step; join at the next
  int _busy = 0;                   // inside a step or a callback: slots are not freed
};
