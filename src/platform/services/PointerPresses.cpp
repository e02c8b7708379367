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
}  // namespace

void PointerPresses::BeginFrame() {
  if (Input::GetMouseButtonDown(0)) {
    _pressed.Reset();
    const Vec2 position(Input::mousePosition());
    // The camera drawn last is on top: an interface camera over the game view takes
    // the press before the world behind it. Each camera presses only what it draws.
    const std::vector<Camera*> cameras = Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
      Camera* camera = *it;
      const Vec4 px = camera->pixelRect();
      if (position.x < px.x || position.y < px.y || position.x > px.x + px.z || position.y > px.y + px.w) continue;
      RaycastHit hit;
      if (!Physics::Raycast(camera->ScreenPointToRay(position), hit, camera->farClipPlane, camera->cullingMask,
                            QueryTriggerInteraction::Collide))
        continue;
      GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
      if (go && go->activeInHierarchy()) {
        _pressed = go;
        _pressPosition = position;
        PointerEventData e{position, position, 0, Ref<GameObject>(go)};
        Tell(go, [&](Component* c) { c->OnPointerDown(e); });
      }
      break;
    }
  }
  if (Input::GetMouseButtonUp(0)) {
    // The release belongs to the object that took the press, even off its collider.
    if (GameObject* go = _pressed.get()) {
      PointerEventData e{Vec2(Input::mousePosition()), _pressPosition, 0, Ref<GameObject>(go)};
      Tell(go, [&](Component* c) { c->OnPointerUp(e); });
    }
    _pressed.Reset();
  }
}

void PointerPresses::OnSceneUnloaded() { _pressed.Reset(); }
