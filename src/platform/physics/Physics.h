// Scene queries and the shared physics settings: ray casts, sphere casts and overlap
// spheres against the current PhysicsWorld, the layer collision matrix and gravity.
// Also the small value types the physics moments hand to components (RaycastHit,
// Collision). No type of the Bullet library appears here.
#pragma once

#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// How a query treats trigger colliders. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// How AddForce and friends read their vector: a force (N, over the next step), an
// acceleration (over the next step, mass ignored), an impulse (N·s, at once) or a
// velocity change (m/s, at once, mass ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

template <>
struct EnumNames<ForceMode> {
  static constexpr const char* names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
};

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0.f};
  Vec3 extents{0.f};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  bool Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
};

struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
  Collider* collider = nullptr;
  // The body the collider belongs to, or nullptr for a static collider.
  Rigidbody* rigidbody() const;
  // The body's transform when the collider has one, else the collider's own.
  Transform* transform() const;
};

struct ContactPoint {
  Vec3 point{0.f};
  // Points away from the other collider, towards this one.
  Vec3 normal{0.f};
  float separation = 0.f;  // negative when the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, or nullptr
  std::vector<ContactPoint> contacts;
  // Velocity of this side minus the other side's, at the moment of contact.
  Vec3 relativeVelocity{0.f};
  Transform* transform() const;
  GameObject* gameObject() const;
};

namespace Physics {
// Layers a query hits when no mask is given: every layer but "Ignore Raycast".
inline constexpr LayerMask DefaultRaycastLayers{~(1u << 2)};
inline constexpr float Infinity = 1e30f;

// Gravity of every world, read at each physics step.
inline Vec3 gravity{0.f, -9.81f, 0.f};
// Whether queries with QueryTriggerInteraction::UseGlobal hit triggers.
inline bool queriesHitTriggers = true;

// The nearest collider along the ray within maxDistance on the masked layers.
bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
             LayerMask layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                                   LayerMask layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Sweeps a sphere of `radius` from origin along direction; the first collider it
// touches. A collider the sphere already overlaps at the start is reported at
// distance 0.
bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                LayerMask layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider the swept sphere touches, nearest first (those it overlaps at the
// start at distance 0).
std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                      float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every enabled collider that has some part within `radius` of `centre`.
std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, LayerMask layerMask = LayerMask::All(),
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// The layer collision matrix (every pair collides by default). Queries are not affected.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
}  // namespace Physics
