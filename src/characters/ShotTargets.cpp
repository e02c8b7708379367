#include "characters/ShotTargets.h"

#include "characters/ShootablePart.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

bool ShotTargets::StopsShot(const Collider* collider) {
  if (!collider) return false;
  if (!collider->isTrigger) return true;
  return collider->gameObject()->GetComponent<ShootablePart>() != nullptr;
}

bool ShotTargets::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                          LayerMask mask) {
  for (const RaycastHit& h : Physics::RaycastAll(origin, direction, maxDistance, mask, QueryTriggerInteraction::Collide))
    if (StopsShot(h.collider)) {
      hit = h;
      return true;
    }
  return false;
}

bool ShotTargets::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                             float maxDistance, LayerMask mask) {
  // A trigger that stops nothing (a villager's box in front of an enemy) must not hide
  // what lies behind it: the first hit that stops the shot counts.
  for (const RaycastHit& h :
       Physics::SphereCastAll(origin, radius, direction, maxDistance, mask, QueryTriggerInteraction::Collide))
    if (StopsShot(h.collider)) {
      hit = h;
      return true;
    }
  return false;
}
