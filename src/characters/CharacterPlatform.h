// The enemy's seams to the props it can pick up or kick, which the prop subsystem
// owns. Kept in one place so the rules in the components read plainly.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

namespace CharacterPlatform {
// ---- props ----
// Props are found through the bases of characters/PropContact.h, which the prop
// subsystem's components implement.
bool IsDestructible(GameObject* g);
bool DestructibleDestroyed(GameObject* g);
void DestructibleDestruct(GameObject* g, const Vec3& from);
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
