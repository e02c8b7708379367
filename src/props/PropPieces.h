// What every breaking prop does with its two looks and its pieces.
#pragma once

#include <vector>

#include "platform/core/Math.h"

class GameObject;
class Rigidbody;

namespace PropPieces {
// The blast every prop uses on its pieces: a strength drawn from 4 to 8 times the
// multiplier, this radius and this upward modifier.
inline constexpr float kBlastRadius = 20.f;
inline constexpr float kUpwardsModifier = 3.f;
// How near a blast must be to another prop's collider to set it off.
inline constexpr float kChainRadius = 1.75f;

// Hides the intact look (its own colliders off), shows the broken one, and, with
// `removeOwnColliders`, removes the colliders and the rigid body on the prop's object.
void SwapLooks(GameObject* prop, GameObject* normalState, GameObject* destroyedState, bool removeOwnColliders);
// The rigid bodies of the active objects under the broken look.
std::vector<Rigidbody*> Collect(GameObject* destroyedState);
// Destroys the piece's object 5 to 5.8 s of real time from now.
void ScheduleRemoval(Rigidbody* piece);
// The prop blast on one piece, then a push along `hitDirection`.
void Blast(Rigidbody* piece, const Vec3& centre, float explosionMultiplier, const Vec3& hitDirection,
           float directionForceMultiplier);
// Sets off every other prop with a collider within kChainRadius of `at`, as a
// secondary hit (one step deep).
void SetOffNeighbours(const Vec3& at);
}  // namespace PropPieces
