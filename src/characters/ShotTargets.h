// What a shot can hit. An enemy's body parts and weak spots carry trigger colliders
// (so that they can touch villagers, props and the player without pushing them), yet
// a missile must burst on them: a trigger that belongs to a shootable part counts as
// solid for shots, every other trigger is passed through.
#pragma once

#include "platform/physics/Physics.h"

namespace ShotTargets {
// True when the collider stops a shot: a solid collider, or a part's trigger.
bool StopsShot(const Collider* collider);
// The nearest collider along the ray that stops a shot.
bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
             LayerMask mask = LayerMask::All());
// The nearest collider the swept sphere touches that stops a shot.
bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                LayerMask mask = Physics::DefaultRaycastLayers);
}  // namespace ShotTargets
