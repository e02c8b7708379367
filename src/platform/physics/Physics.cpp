// Scene queries, the layer matrix and the explosion fall-off.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

// ---- layers ---------------------------------------------------------------------

namespace {
// Bit b of row a says whether layers a and b collide. All pairs start out colliding, and
// IgnoreLayerCollision keeps the two halves of the matrix alike.
std::array<uint32_t, 32> g_collides = [] {
  std::array<uint32_t, 32> a{};
  a.fill(0xffffffffu);
  return a;
}();
// Goes up with each real change to the matrix, so code that remembers an earlier number can tell
// that its results are out of date.
uint32_t g_layerVersion = 1;
}  // namespace

bool LayersCollide(int a, int b) {
  // A layer outside 0 to 31 has no row or bit; it collides with everything and cannot be ignored.
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (g_collides[size_t(a)] >> b) & 1u;
}

uint32_t LayerMatrixVersion() { return g_layerVersion; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return;
  // Setting a pair to the state it already has must not raise the version.
  if (GetIgnoreLayerCollision(layer1, layer2) == ignore) return;
  // Both orders are written because LayersCollide reads just the row of its first argument:
  // ignoring 3 and 8 clears bit 8 of row 3 and bit 3 of row 8.
  auto set = [&](int a, int b) {
    if (ignore)
      g_collides[size_t(a)] &= ~(1u << b);
    else
      g_collides[size_t(a)] |= 1u << b;
  };
  set(layer1, layer2);
  set(layer2, layer1);
  ++g_layerVersion;
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return !LayersCollide(layer1, layer2); }

// ---- explosions -----------------------------------------------------------------

Vec3 ExplosionPush(float force, const Vec3& centre, float radius, float upwardsModifier, const Vec3& target,
                   const Vec3& nearestPoint) {
  const float distance = glm::length(nearestPoint - centre);
  if (radius > 0.f && distance > radius) return Vec3(0.f);
  // The strength depends on the nearest point, the direction below on the target. With force 100,
  // radius 10 and a nearest point 4 away, the fall-off is 0.6 and the push 60. A radius of 0 or
  // less gives full force at any distance.
  const float falloff = radius > 0.f ? 1.f - distance / radius : 1.f;
  // The upwards modifier moves the apparent centre down, so things are lifted.
  const Vec3 from = centre - Vector3::up * upwardsModifier;
  Vec3 dir = target - from;
  const float len = glm::length(dir);
  // A target at the apparent centre has no direction of its own, so it is pushed straight up.
  dir = len > 1e-6f ? dir / len : Vector3::up;
  return dir * (force * falloff);
}

// ---- value types ----------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
  // The body wins over the collider: a hit on a child object's collider gives the transform of the
  // Rigidbody above it.
  if (Rigidbody* rb = rigidbody()) return rb->transform();
  return collider ? collider->transform() : nullptr;
}

Transform* Collision::transform() const {
  if (rigidbody) return rigidbody->transform();
  return collider ? collider->transform() : nullptr;
}

GameObject* Collision::gameObject() const {
  Transform* t = transform();
  return t ? t->gameObject() : nullptr;
}

// ---- queries --------------------------------------------------------------------

namespace {
// Every query gets its world here. Sync runs first so that the query sees changes made since the
// last step. Without a current world the result is nullptr, and callers report no hits.
PhysicsWorldImpl* ReadyWorld() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) return nullptr;
  w->impl().Sync();
  return &w->impl();
}

// An explicit choice in the call wins; the global switch counts only for UseGlobal.
bool HitsTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// The filter shared by all queries. It reads what the world stored on the Bullet object: the kind
// in the user index, the layer in the second and the class bits in the third. It judges the object
// as a whole, so the colliders of one body pass or fail together.
bool Accept(const btCollisionObject* o, LayerMask mask, bool triggers) {
  const int kind = o->getUserIndex();
  if (kind != kKindCollider && kind != kKindBody) return false;
  // The kind must be known before this cast, since the user pointer holds a BodyRecord for a body
  // and a ColliderRecord for a single collider.
  if (kind == kKindBody && !static_cast<const BodyRecord*>(o->getUserPointer())->compound) return false;
  if (!mask.Contains(o->getUserIndex2())) return false;
  if (!triggers && (o->getUserIndex3() & kClassTrigger)) return false;
  return true;
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
  LayerMask mask;
  bool triggers;
  int child = -1;
  ClosestRay(const btVector3& a, const btVector3& b, LayerMask m, bool t)
      : ClosestRayResultCallback(a, b), mask(m), triggers(t) {}
  // This replaces Bullet's own group and mask test, so Accept alone decides which objects the ray
  // is tested against.
  bool needsCollision(btBroadphaseProxy* p) const override {
    return Accept(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound Bullet passes the child's index in this field, and ColliderOf needs it to
    // find the collider. It is noted here because the base class does not keep it; -1 means no
    // index was given.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

struct AllRays final : btCollisionWorld::AllHitsRayResultCallback {
  LayerMask mask;
  bool triggers;
  btAlignedObjectArray<int> children;
  AllRays(const btVector3& a, const btVector3& b, LayerMask m, bool t)
      : AllHitsRayResultCallback(a, b), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return Accept(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // One entry is added for each result, just as the base class adds to its own arrays, so
    // children[i] belongs to m_collisionObjects[i].
    children.push_back(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    return AllHitsRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
  LayerMask mask;
  bool triggers;
  int child = -1;
  ClosestSweep(const btVector3& a, const btVector3& b, LayerMask m, bool t)
      : ClosestConvexResultCallback(a, b), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return Accept(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Every object the sweep touches: each result is kept and the sweep goes on to the end.
struct AllSweeps final : btCollisionWorld::ConvexResultCallback {
  // One touch of the sweep, copied out because the result Bullet passes in lasts only for the
  // callback.
  struct Found {
    const btCollisionObject* object;
    int child;
    btScalar fraction;
    btVector3 point, normal;
  };
  LayerMask mask;
  bool triggers;
  std::vector<Found> found;
  AllSweeps(LayerMask m, bool t) : mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return Accept(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // A normal given in the object's space is turned by the object's rotation, so found holds
    // world-space normals throughout.
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    found.push_back({r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                     r.m_hitFraction, r.m_hitPointLocal, n});
    return m_closestHitFraction;  // unchanged: nothing farther is cut off
  }
};

// Rays and sweeps stop somewhere: Bullet works in floats.
constexpr float kMaxQueryDistance = 1e5f;

// Makes dir a unit vector and caps maxDistance in place; callers must use the capped value,
// because hit fractions are relative to it. Direction (0, 0, 5) with an infinite distance becomes
// (0, 0, 1) and 100000, and a fraction of 0.0001 then means 10.
bool PrepareRay(const Vec3& direction, float& maxDistance, Vec3& dir) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(len > 1e-8f) || !(maxDistance > 0.f)) return false;
  dir = direction / len;
  maxDistance = std::min(maxDistance, kMaxQueryDistance);
  return true;
}
}  // namespace

// Bullet tests the segment from the origin to the end point and keeps the nearest hit. hit is
// written only on success, so after false it still holds what the caller put there.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
  Vec3 dir;
  if (!PrepareRay(direction, maxDistance, dir)) return false;
  PhysicsWorldImpl* w = ReadyWorld();
  if (!w) return false;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  ClosestRay cb(from, to, layerMask, HitsTriggers(triggers));
  w->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  ColliderRecord* c = w->ColliderOf(cb.m_collisionObject, cb.child);
  if (!c) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
  hit.distance = float(cb.m_closestHitFraction) * maxDistance;
  hit.collider = c->collider;
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  Vec3 dir;
  if (!PrepareRay(direction, maxDistance, dir)) return out;
  PhysicsWorldImpl* w = ReadyWorld();
  if (!w) return out;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  AllRays cb(from, to, layerMask, HitsTriggers(triggers));
  w->world.rayTest(from, to, cb);
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
    // The child index picks the collider within a compound; a result that leads to no collider is
    // dropped. Several results on one collider are not merged.
    ColliderRecord* c = w->ColliderOf(cb.m_collisionObjects[i], cb.children[i]);
    if (!c) continue;
    RaycastHit h;
    h.point = FromBt(cb.m_hitPointWorld[i]);
    h.normal = FromBt(cb.m_hitNormalWorld[i].normalized());
    h.distance = float(cb.m_hitFractions[i]) * maxDistance;
    h.collider = c->collider;
    out.push_back(h);
  }
  // Bullet does not report hits in order of distance. Equal distances keep the order in which they
  // were found.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

// Works as Raycast does, with a sphere moved along the segment. distance is how far the sphere's
// centre travels, not the distance to hit.point: a sphere of radius 0.5 heading straight for a
// wall 10 away stops at about 9.5.
bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         LayerMask layerMask, QueryTriggerInteraction triggers) {
  Vec3 dir;
  if (!PrepareRay(direction, maxDistance, dir) || !(radius > 0.f)) return false;
  PhysicsWorldImpl* w = ReadyWorld();
  if (!w) return false;
  btSphereShape sphere(radius);
  // A sphere looks the same however it is turned, so both ends use the identity rotation.
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
  ClosestSweep cb(from.getOrigin(), to.getOrigin(), layerMask, HitsTriggers(triggers));
  w->world.convexSweepTest(&sphere, from, to, cb);
  if (!cb.hasHit()) return false;
  ColliderRecord* c = w->ColliderOf(cb.m_hitCollisionObject, cb.child);
  if (!c) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
  hit.distance = float(cb.m_closestHitFraction) * maxDistance;
  hit.collider = c->collider;
  return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                         QueryTriggerInteraction triggers) {
  return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

// AllSweeps never shortens the sweep, so objects behind the first one are found too; the hits are
// then sorted from near to far.
std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, LayerMask layerMask,
                                               QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  Vec3 dir;
  if (!PrepareRay(direction, maxDistance, dir) || !(radius > 0.f)) return out;
  PhysicsWorldImpl* w = ReadyWorld();
  if (!w) return out;
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
  AllSweeps cb(layerMask, HitsTriggers(triggers));
  w->world.convexSweepTest(&sphere, from, to, cb);
  for (const AllSweeps::Found& f : cb.found) {
    ColliderRecord* c = w->ColliderOf(f.object, f.child);
    if (!c) continue;
    RaycastHit h;
    h.point = FromBt(f.point);
    h.normal = FromBt(f.normal.normalized());
    h.distance = float(f.fraction) * maxDistance;
    h.collider = c->collider;
    out.push_back(h);
  }
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

// Works in two stages: the broadphase gathers objects whose boxes touch the box around the sphere,
// then ClosestPoint tests each collider. With radius 1, a collider whose nearest point is at
// offset (0.9, 0.9, 0) passes the first stage but not the second, as 1.62 exceeds 1. The result is
// in no particular order.
std::vector<Collider*> Physics::OverlapSphere(const Vec3& centre, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  PhysicsWorldImpl* w = ReadyWorld();
  // A radius of 0 is allowed and finds colliders at the point itself; negative and NaN radii find
  // nothing.
  if (!w || !(radius >= 0.f)) return out;
  struct Gather final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* p) override {
      found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
      return true;
    }
  } gather;
  const btVector3 r(radius, radius, radius);
  w->broadphase.aabbTest(ToBt(centre) - r, ToBt(centre) + r, gather);
  const bool hitTriggers = HitsTriggers(triggers);
  const float r2 = radius * radius;
  auto test = [&](ColliderRecord* c) {
    if (c->excluded) return;
    const Vec3 p = c->collider->ClosestPoint(centre);
    // Squared lengths save a root. A collider that just touches the sphere counts.
    if (glm::dot(p - centre, p - centre) <= r2) out.push_back(c->collider);
  };
  for (const btCollisionObject* o : gather.found) {
    if (!Accept(o, layerMask, hitTriggers)) continue;
    if (o->getUserIndex() == kKindCollider) {
      test(static_cast<ColliderRecord*>(o->getUserPointer()));
    } else {
      // A body stands for several colliders, so each child is tested alone and only those within
      // reach are returned.
      for (ColliderRecord* c : static_cast<const BodyRecord*>(o->getUserPointer())->children) test(c);
    }
  }
  return out;
}
