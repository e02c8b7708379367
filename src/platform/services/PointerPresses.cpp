#include "platform/services/PointerPresses.h"

#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace {
// Every component of `go` that is on, as the object had them when the press came: a
// handler that adds or removes components does not change who is told this time.
template <class F>
void Tell(GameObject* go, F&& call) {
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components()) targets.emplace_back(c.get());
  for (Ref<Component>& r : targets) {
    Component* c = r.get();
    if (!c || c->IsDestroying()) continue;
    if (c->IsBehaviour() && !c->isActiveAndEnabled()) continue;
    call(c);
  }
}

bool Under(const GameObject* go, const GameObject* root) {
  return go && root && go->transform()->IsChildOf(root->transform());
}
}  // namespace

PointerPresses* PointerPresses::current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<PointerPresses>() : nullptr;
}

GameObject* PointerPresses::FindPressed(Vec2 position) const {
  const GameObject* modal = _modal.get();
  // The camera drawn last is on top: an interface camera over the game view takes
  // the press before the world behind it. Each camera presses only what it draws.
  const std::vector<Camera*> cameras = Camera::allCameras();
  for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
    Camera* camera = *it;
    const Vec4 px = camera->pixelRect();
    if (position.x < px.x || position.y < px.y || position.x > px.x + px.z || position.y > px.y + px.w) continue;
    const Ray ray = camera->ScreenPointToRay(position);
    if (!modal) {
      RaycastHit hit;
      if (!Physics::Raycast(ray, hit, camera->farClipPlane, camera->cullingMask, QueryTriggerInteraction::Collide))
        continue;
      GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
      return go && go->activeInHierarchy() ? go : nullptr;
    }
    // Under a modal, what lies nearer the camera but outside it is passed over.
    for (const RaycastHit& hit : Physics::RaycastAll(ray.origin, ray.direction, camera->farClipPlane,
                                                     camera->cullingMask, QueryTriggerInteraction::Collide)) {
      GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
      if (go && go->activeInHierarchy() && Under(go, modal)) return go;
    }
  }
  return nullptr;
}

void PointerPresses::BeginFrame() {
  InputSystem* input = InputSystem::current();
  if (!input) return;
  const GameObject* modal = _modal.get();
  if (modal) {
    // A press held on something else when the modal came up is let go without a click.
    if (GameObject* go = _pressed.get(); go && !Under(go, modal)) {
      PointerEventData e{input->pointerPosition(), _pressPosition, 0, Ref<GameObject>(go), true};
      _pressed.Reset();
      Tell(go, [&](Component* c) { c->OnPointerUp(e); });
    }
    if (input->GetMouseButtonDown(0) || input->GetMouseButton(0) || input->GetMouseButtonUp(0)) input->TakePrimary();
  }
  if (input->GetMouseButtonDown(0)) {
    _pressed.Reset();
    const Vec2 position(input->pointerPosition());
    if (GameObject* go = FindPressed(position)) {
      _pressed = go;
      _pressPosition = position;
      PointerEventData e{position, position, 0, Ref<GameObject>(go)};
      Tell(go, [&](Component* c) { c->OnPointerDown(e); });
    }
  }
  if (input->GetMouseButtonUp(0)) {
    // The release belongs to the object that took the press, even off its collider.
    if (GameObject* go = _pressed.get()) {
      PointerEventData e{input->pointerPosition(), _pressPosition, 0, Ref<GameObject>(go)};
      Tell(go, [&](Component* c) { c->OnPointerUp(e); });
    }
    _pressed.Reset();
  }
}

void PointerPresses::OnSceneUnloaded() {
  _pressed.Reset();
  _modal.Reset();
}
