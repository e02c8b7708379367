// Steps every enabled Animator in the Animate phase of the frame: on scaled time,
// or on unscaled time for animators that ask for it. Animators join while enabled,
// in the order they were enabled.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

class Animator;

class AnimationSystem final : public EngineSystem {
 public:
  void Animate() override;
  void OnSceneUnloaded() override;

  void Add(Animator* a);
  void Remove(Animator* a);
  size_t animatorCount() const;

 private:
  std::vector<Ref<Animator>> _animators;
  bool _dirty = false;
};
