// Presses on colliders: when the primary pointer goes down, a ray from the main camera
// through it finds the nearest collider up to the camera's far plane (every layer,
// triggers included), and every component of that collider's object is told
// OnPointerDown. When the pointer comes up, the object that took the press is told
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
