// The enemy's seams to things other subsystems own: the player, props an enemy can
// pick up or kick, the crowd and colliders. Kept in one place so the rules in the components read plainly.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

class Collider;

namespace CharacterPlatform {
// The player's transform, or nullptr when the scene has no player.
Transform* FindPlayer();
// Joins the enemy's CrowdAgent, if it has one, to the scene's CrowdArea, if any.
void JoinCrowd(GameObject* enemy);

// ---- colliders ----
// Switches off every collider on the object (it can no longer be hit or touch props).
void DisableColliders(GameObject* g);
// Removes every collider on the object.
void RemoveColliders(GameObject* g);
GameObject* ColliderObject(Collider* c);
// An instantaneous push (momentum change) on the object's rigid body, if it has one.
void ApplyImpulse(GameObject* g, const Vec3& impulse);

// ---- props ----
// Props are found by their component's type name, so the enemy needs no knowledge of
// the prop subsystem's classes; the queries answer "no" until that subsystem exists.
bool IsDestructible(GameObject* g);
bool DestructibleDestroyed(GameObject* g);
void DestructibleDestruct(GameObject* g);
std::string DestructibleEnemyTrigger(GameObject* g);
bool IsThrowable(GameObject* g);
bool ThrowableDestroyed(GameObject* g);
bool ThrowableIsPickedUp(GameObject* g);
bool ThrowableIsThrown(GameObject* g);
void ThrowablePickUp(GameObject* g, Transform* hand);
void ThrowableThrow(GameObject* g);
void ThrowableDrop(GameObject* g);
// Some throwable of the scene is picked up, thrown, or has ever been picked up.
bool AnyThrowableTaken();

}  // namespace CharacterPlatform
