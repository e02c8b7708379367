/*
 * Turns a key or pointer press into a ray from the main camera and hits the weak spot or body part
 * it meets. Update calls HitPartUnderPointer, which hands the pointer's position to HitPartAt,
 * where the ray is cast. The result is false when there is no camera, nothing in range, or a
 * target that cannot be hit now.
 */
#include "characters/DebugPartHitter.h"

#include "characters/BodyPart.h"
#include "characters/WeakSpot.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

void DebugPartHitter::Fields(FieldVisitor& v) {
  Visit(v, "hitWithKey", hitWithKey);
  Visit(v, "hitOnPointerPress", hitOnPointerPress);
  Visit(v, "maxDistance", maxDistance);
}

void DebugPartHitter::Update() {
  // Both inputs in one frame still give a single hit.
  if ((hitWithKey && Input::GetKeyDown(Key::H)) || (hitOnPointerPress && Input::GetMouseButtonDown(0)))
    HitPartUnderPointer();
}

bool DebugPartHitter::HitPartUnderPointer() {
  const Vec3 p = Input::mousePosition();
  return HitPartAt(Vec2(p.x, p.y));
}

bool DebugPartHitter::HitPartAt(const Vec2& screenPoint) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  RaycastHit hit;
  // Body part colliders are triggers: the ray must see them.
  if (!Physics::Raycast(cam->ScreenPointToRay(screenPoint), hit, maxDistance, Physics::DefaultRaycastLayers,
                        QueryTriggerInteraction::Collide))
    return false;
  GameObject* g = hit.collider ? hit.collider->gameObject() : nullptr;
  if (!g) return false;
  // The weak spot is asked first and settles the matter: one that is not shootable ends the
  // attempt, without trying a BodyPart on the same object.
  if (WeakSpot* w = g->GetComponent<WeakSpot>()) {
    if (!w->IsShootable()) return false;
    w->Hit();
    return true;
  }
  if (BodyPart* b = g->GetComponent<BodyPart>()) {
    if (b->IsDestroyed()) return false;
    b->Hit(false);
    return true;
  }
  return false;
}
