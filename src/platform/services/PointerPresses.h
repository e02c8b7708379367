// Presses on colliders: when the primary pointer goes down, a ray through it from each
// enabled camera whose viewport holds the point, the one drawn last (highest depth)
// first, looks for the nearest collider up to that camera's far plane on the layers
// the camera draws (triggers included); the first camera with a hit decides, and
// every component of that collider's object is told OnPointerDown. So a button on an
// interface camera drawn over the game view takes the press before the world does.
// When the pointer comes up, the object that took the press is told OnPointerUp,
// wherever the pointer is then. Runs in BeginFrame after the InputSystem (add it after
// the input system), so the moments arrive before the frame's Start and Update.
//
// A modal object (a pause screen) takes every press while it is set: only colliders
// under it are pressed, whatever lies nearer the camera, and every press made while
// it is set is taken from the game's view of input (InputSystem::TakePrimary), so no
// first touch, aim or button under it hears the press or its release. A press held
// on something else when the modal is set is let go without a click (OnPointerUp
// with `canceled`).
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

class PointerPresses final : public EngineSystem {
 public:
  // The pointer presses of the current engine, or nullptr.
  static PointerPresses* current();

  void BeginFrame() override;
  void OnSceneUnloaded() override;

  // The object holding the current press, or nullptr.
  GameObject* pressedObject() const { return _pressed.get(); }

  // Takes effect at the next BeginFrame; nullptr ends it.
  void SetModal(GameObject* root) { _modal = root; }
  GameObject* modal() const { return _modal.get(); }

 private:
  GameObject* FindPressed(Vec2 position) const;

  Ref<GameObject> _pressed;
  Ref<GameObject> _modal;
  Vec2 _pressPosition{0.f};
};
