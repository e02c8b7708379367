/*
 * Holds the enabled animators and steps them once per frame in the order they joined. Removing one
 * only empties its slot and marks the list dirty; the slots are erased after the loop in Animate,
 * so indices stay valid when an event disables an animator during the pass.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

void AnimationSystem::Add(Animator* a) {
  // Adding an animator twice would step it twice per frame.
  for (const Ref<Animator>& r : _animators)
    if (r.get() == a) return;
  _animators.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
  for (Ref<Animator>& r : _animators)
    if (r.get() == a) {
      r.Reset();
      _dirty = true;
    }
}

size_t AnimationSystem::animatorCount() const {
  size_t n = 0;
  for (const Ref<Animator>& r : _animators) n += r ? 1 : 0;
  return n;
}

void AnimationSystem::Animate() {
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  // By index over the count at the start: an animation event may enable new animators,
  // which then start next frame.
  const size_t n = _animators.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = _animators[i].get();
    if (!a) {
      _dirty = true;
      continue;
    }
    if (!a->isActiveAndEnabled() || !a->readyToStep()) continue;
    a->Step(a->unscaledTime ? unscaled : scaled);
  }
  if (_dirty) {
    _animators.erase(std::remove_if(_animators.begin(), _animators.end(), [](const Ref<Animator>& r) { return !r; }),
                     _animators.end());
    _dirty = false;
  }
}

// References that the unload emptied are swept at the end of the next Animate.
void AnimationSystem::OnSceneUnloaded() { _dirty = true; }
