#include "platform/tween/TweenSystem.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace {
// Frame times summed in floats fall a hair short of round numbers (ten frames of 0.1 s
// make 0.99999994 s); a tween that is this close to its end has reached it.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

TweenSystem::TweenSystem() { _slots.emplace_back(); }
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Get() {
  Engine& e = Engine::Current();
  if (auto* s = e.GetSystem<TweenSystem>()) return *s;
  return *e.AddSystem<TweenSystem>();
}

TweenHandle TweenSystem::Create(std::unique_ptr<TweenAction> action, float duration, Object* target) {
  uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = uint32_t(_slots.size());
    _slots.push_back(std::make_unique<Data>());
  }
  Data& d = *_slots[index];
  const uint32_t generation = d.generation;
  d = Data{};
  d.generation = generation;
  d.inUse = true;
  d.action = std::move(action);
  d.duration = duration > 0.f ? duration : 0.f;
  d.target.Set(target);
  d.hasTarget = target != nullptr;
  _pending.push_back(index);
  return {index, generation};
}

TweenSystem::Data* TweenSystem::Find(TweenHandle h) {
  if (h.index == 0 || h.index >= _slots.size()) return nullptr;
  Data* d = _slots[h.index].get();
  if (!d->inUse || d->killed || d->generation != h.generation) return nullptr;
  return d;
}

bool TweenSystem::TargetGone(const Data& d) const {
  if (!d.hasTarget) return false;
  Object* o = d.target.GetObject();
  if (!o || o->IsDestroying()) return true;
  // A transform or component goes with its object, and an object with its ancestors,
  // although only the root they destroyed is marked until the end of the frame.
  const GameObject* g = dynamic_cast<const GameObject*>(o);
  if (!g)
    if (auto* c = dynamic_cast<const Component*>(o)) g = c->gameObject();
  if (!g) return false;
  for (const Transform* t = g->transform(); t; t = t->parent())
    if (t->gameObject()->IsDestroying()) return true;
  return false;
}

void TweenSystem::AfterUpdate() { Step(Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenSystem::Step(float scaledDt, float unscaledDt) {
  _active.insert(_active.end(), _pending.begin(), _pending.end());
  _pending.clear();
  ++_busy;
  // Index loop: callbacks may create tweens (they wait in _pending) but never free slots.
  const size_t n = _active.size();
  for (size_t i = 0; i < n; ++i) {
    Data& d = *_slots[_active[i]];
    StepOne(d, d.clock == Clock::Scaled ? scaledDt : unscaledDt);
  }
  --_busy;
  Sweep();
}

void TweenSystem::StepOne(Data& d, float dt) {
  if (d.killed || d.paused || d.complete) return;
  if (TargetGone(d)) {
    d.killed = true;  // silently: no callback runs for a destroyed target
    return;
  }
  float t = dt * d.timeScale;
  if (d.delayLeft > 0.f) {
    if (t < d.delayLeft - kTimeEpsilon) {
      d.delayLeft -= t;
      return;
    }
    t = t > d.delayLeft ? t - d.delayLeft : 0.f;
    d.delayLeft = 0.f;
  }
  if (!d.begun) Begin(d);
  d.position += t;

  const bool forever = d.loops < 0;
  if (d.duration <= 0.f) {
    if (forever) {
      Apply(d, 1.f);
      return;
    }
    Finish(d);
    return;
  }
  float cycles = std::floor((d.position + kTimeEpsilon) / d.duration);
  if (!forever && cycles >= float(d.loops)) {
    Finish(d);
    return;
  }
  if (forever && cycles >= 2.f) {
    // Keep an endless tween's clock small (and its yoyo direction) so it never loses precision.
    const float pairs = std::floor(cycles / 2.f);
    d.position -= pairs * 2.f * d.duration;
    cycles -= pairs * 2.f;
  }
  const float local = Mathf::Clamp01((d.position - cycles * d.duration) / d.duration);
  const bool backwards = d.loopType == LoopType::Yoyo && int(cycles) % 2 == 1;
  Apply(d, EaseEvaluate(d.ease, backwards ? 1.f - local : local));
}

void TweenSystem::Begin(Data& d) {
  d.begun = true;
  if (!d.action) return;
  d.action->Begin();
  if (d.relative) d.action->MakeRelative();
  if (d.speedBased) {
    const float speed = d.duration;
    d.duration = speed > 0.f ? d.action->Distance() / speed : 0.f;
  }
}

void TweenSystem::Apply(Data& d, float p) {
  if (d.action) d.action->Apply(p);
  if (d.onUpdate && !TargetGone(d)) d.onUpdate();
}

void TweenSystem::Finish(Data& d) {
  // The last pass of a yoyo with an even number of loops ends back at the start.
  const bool atStart = d.loopType == LoopType::Yoyo && d.loops > 0 && d.loops % 2 == 0;
  Apply(d, atStart ? 0.f : 1.f);
  d.complete = true;
  if (d.autoKill) d.killed = true;
  if (d.onComplete && !TargetGone(d)) {
    // The tween may be killed or rewound by its own callback; the function object stays
    // alive because slots are only freed when nothing is running.
    d.onComplete();
  }
}

void TweenSystem::Kill(TweenHandle h, bool complete) {
  Data* d = Find(h);
  if (!d) return;
  if (complete && !d->complete && !TargetGone(*d)) {
    ++_busy;
    if (!d->begun) Begin(*d);
    Finish(*d);
    --_busy;
  }
  d->killed = true;
  Sweep();
}

int TweenSystem::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  for (size_t i = 1; i < _slots.size(); ++i) {
    Data& d = *_slots[i];
    if (d.inUse && !d.killed && d.hasTarget && d.target.GetObject() == target) {
      Kill({uint32_t(i), d.generation}, complete);
      ++n;
    }
  }
  return n;
}

void TweenSystem::KillAll(bool complete) {
  for (size_t i = 1; i < _slots.size(); ++i) {
    Data& d = *_slots[i];
    if (d.inUse && !d.killed) Kill({uint32_t(i), d.generation}, complete);
  }
}

void TweenSystem::Rewind(TweenHandle h) {
  Data* d = Find(h);
  if (!d) return;
  if (d->begun && d->action && !TargetGone(*d)) d->action->Apply(0.f);
  d->position = 0.f;
  d->delayLeft = d->delay;
  d->complete = false;
  d->paused = true;
}

bool TweenSystem::IsTweening(const Object* target) {
  if (!target) return false;
  for (size_t i = 1; i < _slots.size(); ++i) {
    const Data& d = *_slots[i];
    if (d.inUse && !d.killed && !d.paused && !d.complete && d.hasTarget && d.target.GetObject() == target &&
        !TargetGone(d))
      return true;
  }
  return false;
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (size_t i = 1; i < _slots.size(); ++i)
    if (_slots[i]->inUse && !_slots[i]->killed) ++n;
  return n;
}

void TweenSystem::Sweep() {
  if (_busy > 0) return;
  auto release = [&](std::vector<uint32_t>& list) {
    size_t w = 0;
    for (uint32_t index : list) {
      Data& d = *_slots[index];
      if (d.killed) {
        d.inUse = false;
        ++d.generation;
        if (d.generation == 0) d.generation = 1;
        d.action.reset();
        d.onUpdate = nullptr;
        d.onComplete = nullptr;
        d.target.Reset();
        _free.push_back(index);
      } else {
        list[w++] = index;
      }
    }
    list.resize(w);
  };
  release(_active);
  release(_pending);
}
