// Private to the physics module: the Bullet library's objects behind PhysicsWorld, Collider and
// Rigidbody. Nothing outside src/platform/physics includes this.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/VoxelDebris.h"

class Rigidbody;
struct BodyRecord;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// What a btCollisionObject's user index says it is.
enum ObjectKind : int { kKindNone = 0, kKindCollider = 1, kKindBody = 2, kKindVoxel = 3, kKindMirror = 4 };
// Bits of a main-world object's user index 3, read by the pair filter.
enum ObjectClass : int { kClassDynamic = 1, kClassTrigger = 2, kClassStatic = 4, kClassNoDetect = 8 };

struct ColliderRecord {
  uint64_t id = 0;
  size_t slot = 0;  // index in PhysicsWorldImpl::colliders
  Collider* collider = nullptr;
  ColliderGeometry geom;
  Vec3 scale{1.f};
  int layer = 0;
  bool trigger = false;
  BodyRecord* body = nullptr;  // the body it belongs to (as a compound child or a trigger)
  bool isChild = false;        // part of the body's compound shape
  int childIndex = -1;
  bool moved = false;          // a static collider whose transform changed: kinematic from then on
  bool needsBuild = true;
  bool excluded = false;       // no usable shape (bad mesh, mesh under a dynamic body)
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers
  bool inWorld = false;
  uint64_t stamp = 0;  // transform change stamp last mirrored
  btTransform localInBody = btTransform::getIdentity();
};

struct BodyRecord {
  uint64_t id = 0;
  size_t slot = 0;
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;
  std::vector<ColliderRecord*> children;
  std::vector<ColliderRecord*> triggers;  // own-object triggers riding on this body
  bool needsBuild = true;
  bool inWorld = false;
  uint64_t stamp = 0;
  // The settings last applied to the Bullet body.
  bool applied = false;
  float mass = 0.f, drag = 0.f, angularDrag = 0.f;
  bool useGravity = true, isKinematic = false, detectCollisions = true;
  int constraints = 0, layer = 0;
  Vec3 gravity{0.f};
  // Velocity before the last step, for the relative velocity of a new contact.
  Vec3 velocityBeforeStep{0.f};
};

struct PhysicsWorldImpl;

// Filters broadphase pairs: layers, static pairs, the parts of one body.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct TouchKey {
  uint64_t a, b;
  bool operator==(const TouchKey&) const = default;
  auto operator<=>(const TouchKey&) const = default;
};
struct TouchKeyHash {
  size_t operator()(const TouchKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};

struct PhysicsWorldImpl {
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;

  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  uint64_t nextId = 1;
  bool structureDirty = false;
  bool ownersDirty = false;  // a body came or went: every collider's owner is checked
  uint32_t layerVersionSeen = 0;
  Vec3 gravitySeen{0.f, -9.81f, 0.f};
  // Bumped whenever a solid object is added, removed or reshaped (the debris mirrors it).
  uint64_t solidVersion = 1;
  // The collider pairs touching after the last step, sorted; and the list the next
  // step fills (kept to reuse its storage).
  std::vector<TouchKey> touching, touchScratch;
  VoxelDebris debris;

  // Registration (from the components' OnEnable / OnDisable).
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);

  // Brings the Bullet world up to date with the scene (before a step or a query).
  void Sync();
  // Applies changed Rigidbody fields to its Bullet body.
  void ApplySettings(BodyRecord& b);
  void Step(float dt);
  void DeliverContacts();

  // Helpers.
  void ResolveStructure();
  void Detach(ColliderRecord& r);
  void Build(ColliderRecord& r);
  void RebuildBody(BodyRecord& b);
  void InsertBody(BodyRecord& b);
  void ExtractBody(BodyRecord& b);
  void InsertObject(ColliderRecord& r);
  void ExtractObject(ColliderRecord& r);
  void SetObjectClass(ColliderRecord& r);
  void SetBodyClass(BodyRecord& b);
  BodyRecord* FindOwner(Collider* c) const;
  ColliderRecord* ColliderOf(const btCollisionObject* o, int childIndex) const;
  btTransform ColliderPose(const Collider* c) const;
  // Visits the solid objects voxels may land on: collision object and layer.
  void ForEachSolid(const std::function<void(const btCollisionObject*, int layer)>& f) const;
};

// The layer matrix (Physics.cpp).
bool LayersCollide(int a, int b);
uint32_t LayerMatrixVersion();
// The shared explosion fall-off: the push for a point at `target`, or zero.
Vec3 ExplosionPush(float force, const Vec3& centre, float radius, float upwardsModifier, const Vec3& target,
                   const Vec3& nearestPoint);
