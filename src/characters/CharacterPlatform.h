// The enemy's seams to things other subsystems own: the player, props an enemy can
// pick up or kick, the crowd, colliders and the loose-voxel piles. Kept in one place so the rules in the components read plainly.
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"

class Collider;
class Material;
class Mesh;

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

// ---- loose-voxel piles ----
// A part's pile: the loose voxels under its destroyed state, each with an index from
// 0 in the pile's order. They exist as data until the pile is spawned at the part's
// destruction; then they are held in place until released one by one.
Component* FindPile(GameObject* destroyedState);
// Every pile under `root`, inactive ones included, in hierarchy order.
std::vector<Component*> FindPiles(GameObject* root);
// Keeps every n-th voxel (n >= 2) and scales the kept ones; before the spawn only.
void ThinPile(Component* pile, int divider, float scale);
// Puts the voxels into the physics world, held where they sit, drawn with the debris
// material `materialId`. Returns how many there are (0 without a physics world).
int SpawnPile(Component* pile, int materialId);
int PileVoxelCount(Component* pile);
bool PileVoxelAlive(Component* pile, int i);
// Lets a held voxel fly with an impulse (momentum change); zero drops it.
void PileReleaseVoxel(Component* pile, int i, const Vec3& impulse);
// Hides a voxel for good.
void PileKillVoxel(Component* pile, int i);
// Stops the simulation; the voxels keep their last poses.
void PileFreeze(Component* pile);
// World matrix of each voxel (the unit cube onto the voxel), in pile order.
std::vector<Mat4> PileVoxelMatrices(Component* pile);
// Stops drawing the pile's voxels and forgets them.
void PileRemove(Component* pile);
bool PileSpawned(Component* pile);
// Queues the pile's shown voxels for this frame's render (nothing without a renderer):
// voxel i with materials[its material slot].
void DrawPile(Component* pile, const std::vector<Material*>& materials);
}  // namespace CharacterPlatform
