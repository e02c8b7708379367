// Presses on colliders: when the primary pointer goes down, a ray through it from each
// enabled camera whose viewport holds the point, the one drawn last (highest depth)
// first, looks for the nearest collider up to that camera's far plane on the layers
// the camera draws (triggers included); the first camera with a hit decides, and
// every component of that collider's object is told OnPointerDown. So a button on an
// interface camera drawn over the game view takes the press before the world does. When the pointer comes up, the object that took the press is told
// OnPointerUp, wherever the pointer is then. Runs in BeginFrame after the InputSystem
// (add it after the input system), so the moments arrive before the frame's Start and
// Update.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

class PointerPresses final : public EngineSystem {
 public:
  void BeginFrame() override;
  void OnSceneUnloaded() override;

  // The object holding the current press, or nullptr.
  GameObject* pressedObject() const { return _pressed.get(); }

 private:
  Ref<GameObject> _pressed;
  Vec2 _pressPosition{0.f};
};
