// The Bullet physics library's world behind colliders and rigid bodies: registration, keeping Bullet
// and the transforms in step, the fixed step and the contact moments.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace {
// Contact points farther apart than this do not count as touching (Bullet keeps points
// a little beyond contact to keep resting stacks stable).
constexpr float kTouchDistance = 0.005f;
// Smallest size a shape is built with, so a zero field cannot make a degenerate shape.
constexpr float kMinExtent = 1e-4f;

// Pools for contact manifolds and collision algorithms, made (and every page of them
// touched) when the world is: the main world holds a few hundred bodies, and a pool
// that runs out falls back on the heap. 8,192 of each cost 12 ms at start.
btDefaultCollisionConstructionInfo CollisionInfo() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// A convex margin that stays well inside small shapes: Bullet's default of 0.04 is
// most of a 0.1 box and makes it roll like a ball.
float MarginFor(float smallestHalfExtent) { return std::min(0.04f, 0.1f * smallestHalfExtent); }

std::string Describe(const Component* c) {
  return std::string(c->TypeName()) + " on '" + (c->gameObject() ? c->gameObject()->name : std::string("?")) + "'";
}
}  // namespace

// ---- the pair filter ------------------------------------------------------------

static BodyRecord* OwnerBodyOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kKindBody) return static_cast<BodyRecord*>(o->getUserPointer());
  if (o->getUserIndex() == kKindCollider) return static_cast<ColliderRecord*>(o->getUserPointer())->body;
  return nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const int fa = a->getUserIndex3(), fb = b->getUserIndex3();
  if ((fa | fb) & kClassNoDetect) return false;
  const bool dynamic = (fa | fb) & kClassDynamic;
  const bool trigger = (fa | fb) & kClassTrigger;
  const bool bothStatic = (fa & kClassStatic) && (fb & kClassStatic);
  // Kinematic and static things only meet when a trigger wants to know.
  if (!dynamic && !(trigger && !bothStatic)) return false;
  if (!LayersCollide(a->getUserIndex2(), b->getUserIndex2())) return false;
  BodyRecord* ba = OwnerBodyOf(a);
  return !ba || ba != OwnerBodyOf(b);
}

// ---- PhysicsWorld ---------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<PhysicsWorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float dt) { _impl->Step(dt); }

void PhysicsWorld::OnSceneUnloaded() {
  _impl->debris.Clear();
  _impl->touching.clear();
}

VoxelDebris& PhysicsWorld::debris() { return _impl->debris; }

int PhysicsWorld::BodyCount() const {
  int n = 0;
  for (auto& b : _impl->bodies) n += b->inWorld;
  return n;
}

int PhysicsWorld::SleepingBodyCount() const {
  int n = 0;
  for (auto& b : _impl->bodies) n += b->inWorld && !b->body->isActive();
  return n;
}

// ---- PhysicsWorldImpl -----------------------------------------------------------

static btDefaultCollisionConstructionInfo g_collisionInfo = CollisionInfo();

PhysicsWorldImpl::PhysicsWorldImpl()
    : config(g_collisionInfo),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config),
      debris(this) {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  gravitySeen = Physics::gravity;
  world.setGravity(ToBt(gravitySeen));
  layerVersionSeen = LayerMatrixVersion();
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  debris.Clear();
  for (auto& r : colliders) {
    ExtractObject(*r);
    PhysicsWorldAccess::Record(r->collider) = nullptr;
  }
  for (auto& b : bodies) {
    ExtractBody(*b);
    RigidbodyAccess::Record(b->rb) = nullptr;
  }
}

btTransform PhysicsWorldImpl::ColliderPose(const Collider* c) const {
  const Transform* t = c->transform();
  return ToBt(t->TransformPoint(c->Geometry().center), t->rotation());
}

BodyRecord* PhysicsWorldImpl::FindOwner(Collider* c) const {
  Rigidbody* rb = c->gameObject()->GetComponentInParent<Rigidbody>();
  return rb ? RigidbodyAccess::Record(rb) : nullptr;
}

void PhysicsWorldImpl::AddCollider(Collider* c) {
  if (PhysicsWorldAccess::Record(c)) return;
  auto r = std::make_unique<ColliderRecord>();
  r->id = nextId++;
  r->collider = c;
  r->slot = colliders.size();
  PhysicsWorldAccess::Record(c) = r.get();
  colliders.push_back(std::move(r));
  structureDirty = true;
}

void PhysicsWorldImpl::RemoveCollider(Collider* c) {
  ColliderRecord* r = PhysicsWorldAccess::Record(c);
  if (!r) return;
  Detach(*r);
  PhysicsWorldAccess::Record(c) = nullptr;
  const size_t slot = r->slot;
  if (slot + 1 != colliders.size()) {
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
  }
  colliders.pop_back();
}

void PhysicsWorldImpl::AddBody(Rigidbody* rb) {
  if (RigidbodyAccess::Record(rb)) return;
  auto b = std::make_unique<BodyRecord>();
  b->id = nextId++;
  b->rb = rb;
  b->slot = bodies.size();
  b->empty = std::make_unique<btSphereShape>(0.01f);
  btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b->empty.get(), btVector3(1, 1, 1));
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserIndex(kKindBody);
  b->body->setUserPointer(b.get());
  const Transform* t = rb->transform();
  b->body->setWorldTransform(ToBt(t->position(), t->rotation()));
  b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
  b->body->setLinearVelocity(ToBt(RigidbodyAccess::PendingVelocity(rb)));
  b->body->setAngularVelocity(ToBt(RigidbodyAccess::PendingAngularVelocity(rb)));
  b->stamp = t->changeStamp();
  RigidbodyAccess::Record(rb) = b.get();
  bodies.push_back(std::move(b));
  // Colliders already registered under it move into its compound.
  structureDirty = true;
  ownersDirty = true;
}

void PhysicsWorldImpl::RemoveBody(Rigidbody* rb) {
  BodyRecord* b = RigidbodyAccess::Record(rb);
  if (!b) return;
  RigidbodyAccess::PendingVelocity(rb) = FromBt(b->body->getLinearVelocity());
  RigidbodyAccess::PendingAngularVelocity(rb) = FromBt(b->body->getAngularVelocity());
  ExtractBody(*b);
  // Its colliders (children, riding triggers, left-out meshes) become static or join
  // another body at the next sync.
  for (auto& c : colliders) {
    if (c->body != b) continue;
    ExtractObject(*c);
    c->body = nullptr;
    c->isChild = false;
    c->needsBuild = true;
  }
  RigidbodyAccess::Record(rb) = nullptr;
  const size_t slot = b->slot;
  if (slot + 1 != bodies.size()) {
    std::swap(bodies[slot], bodies.back());
    bodies[slot]->slot = slot;
  }
  bodies.pop_back();
  structureDirty = true;
  ownersDirty = true;
  ++solidVersion;
  debris.ForgetWorld();
}

// ---- world membership -----------------------------------------------------------

void PhysicsWorldImpl::InsertBody(BodyRecord& b) {
  if (b.inWorld) return;
  world.addRigidBody(b.body.get());
  // Adding hands every dynamic body the world's gravity; put ours back.
  b.body->setGravity(b.useGravity ? ToBt(gravitySeen) : btVector3(0, 0, 0));
  b.inWorld = true;
  ++solidVersion;
}

// Resting voxels on or next to a solid that goes may have lost their support.
static void WakeDebrisAround(VoxelDebris& debris, const btCollisionObject* o) {
  btVector3 lo, hi;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
  debris.WakeAround(FromBt(lo), FromBt(hi));
}

void PhysicsWorldImpl::ExtractBody(BodyRecord& b) {
  if (!b.inWorld) return;
  debris.ForgetWorld();  // mirrors first: they share the body's shape
  if (b.compound && b.detectCollisions) WakeDebrisAround(debris, b.body.get());
  world.removeRigidBody(b.body.get());
  b.inWorld = false;
  ++solidVersion;
}

void PhysicsWorldImpl::InsertObject(ColliderRecord& r) {
  if (r.inWorld || !r.object) return;
  world.addCollisionObject(r.object.get());
  r.inWorld = true;
  ++solidVersion;
}

void PhysicsWorldImpl::ExtractObject(ColliderRecord& r) {
  if (!r.inWorld) return;
  ++solidVersion;
  debris.ForgetWorld();
  if (!r.trigger) WakeDebrisAround(debris, r.object.get());
  world.removeCollisionObject(r.object.get());
  r.inWorld = false;
}

void PhysicsWorldImpl::SetObjectClass(ColliderRecord& r) {
  btCollisionObject* o = r.object.get();
  int cls = 0;
  int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (r.trigger) {
    cls |= kClassTrigger;
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  }
  if (r.moved || r.body) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    cls |= kClassStatic;
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o->forceActivationState(ISLAND_SLEEPING);
  }
  o->setCollisionFlags(flags);
  o->setUserIndex3(cls);
  o->setUserIndex2(r.layer);
}

void PhysicsWorldImpl::SetBodyClass(BodyRecord& b) {
  int cls = 0;
  if (!b.isKinematic) cls |= kClassDynamic;
  // A body without solid colliders has only a placeholder shape: nothing to meet.
  if (!b.detectCollisions || !b.compound) cls |= kClassNoDetect;
  b.body->setUserIndex3(cls);
  b.body->setUserIndex2(b.layer);
}

// ---- building shapes ------------------------------------------------------------

void PhysicsWorldImpl::Detach(ColliderRecord& r) {
  ExtractObject(r);
  r.object.reset();
  if (r.body) {
    BodyRecord& b = *r.body;
    if (r.isChild) {
      ExtractBody(b);  // the compound refers to this shape until it is rebuilt
      b.children.erase(std::remove(b.children.begin(), b.children.end(), &r), b.children.end());
      b.needsBuild = true;
      structureDirty = true;
    } else {
      b.triggers.erase(std::remove(b.triggers.begin(), b.triggers.end(), &r), b.triggers.end());
    }
  }
  r.body = nullptr;
  r.isChild = false;
  r.childIndex = -1;
  r.shape.reset();
  r.triangles.reset();
}

void PhysicsWorldImpl::Build(ColliderRecord& r) {
  Collider* c = r.collider;
  const Transform* t = c->transform();
  r.geom = c->Geometry();
  r.scale = glm::abs(t->lossyScale());
  r.trigger = c->isTrigger;
  r.layer = c->gameObject()->layer;
  r.excluded = false;
  r.needsBuild = false;
  r.stamp = t->changeStamp();
  const Vec3 s = r.scale;
  switch (r.geom.kind) {
    case ColliderShape::Box: {
      const Vec3 half = glm::max(r.geom.size * 0.5f * s, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      box->setMargin(MarginFor(std::min({half.x, half.y, half.z})));
      r.shape = std::move(box);
      break;
    }
    case ColliderShape::Sphere:
      r.shape = std::make_unique<btSphereShape>(std::max(r.geom.radius * MaxAbs(s), kMinExtent));
      break;
    case ColliderShape::Capsule: {
      const int d = r.geom.direction;
      const float across = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      const float radius = std::max(r.geom.radius * across, kMinExtent);
      const float cylinder = std::max(r.geom.height * s[d] - 2.f * radius, 0.f);
      if (d == 0)
        r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      else if (d == 2)
        r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      else
        r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      break;
    }
    case ColliderShape::Mesh: {
      const CollisionMesh* m = r.geom.mesh;
      if (!m) {
        Log::Error(Describe(c) + ": sharedMesh is empty; expected a CollisionMesh. The collider is left out.");
        r.excluded = true;
        break;
      }
      const std::string problem = m->Problem();
      if (!problem.empty()) {
        Log::Error(Describe(c) + ": mesh '" + (m->assetPath.empty() ? m->name : m->assetPath) + "': " + problem +
                   ". The collider is left out.");
        r.excluded = true;
        break;
      }
      r.triangles = std::make_unique<btTriangleMesh>();
      for (size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
        const Vec3 a = m->vertices[size_t(m->triangles[i])] * s;
        const Vec3 b = m->vertices[size_t(m->triangles[i + 1])] * s;
        const Vec3 cc = m->vertices[size_t(m->triangles[i + 2])] * s;
        r.triangles->addTriangle(ToBt(a), ToBt(b), ToBt(cc));
      }
      r.shape = std::make_unique<btBvhTriangleMeshShape>(r.triangles.get(), true);
      break;
    }
  }
  if (r.excluded) return;
  if (r.isChild) {
    if (r.geom.kind == ColliderShape::Mesh && !r.body->rb->isKinematic) {
      Log::Warning(Describe(c) + " is under a dynamic Rigidbody; triangle meshes collide only as static or "
                                 "kinematic shapes. The collider is left out.");
      // Still owned by the body (so the owner check stays quiet), but not part of it.
      r.excluded = true;
      r.isChild = false;
      r.shape.reset();
      r.triangles.reset();
      return;
    }
    r.body->children.push_back(&r);
    r.body->needsBuild = true;
    return;
  }
  r.object = std::make_unique<btCollisionObject>();
  r.object->setCollisionShape(r.shape.get());
  r.object->setUserIndex(kKindCollider);
  r.object->setUserPointer(&r);
  r.object->setWorldTransform(ColliderPose(c));
  r.object->setFriction(0.6f);
  r.stamp = t->changeStamp();
  if (r.body) r.body->triggers.push_back(&r);
  SetObjectClass(r);
  InsertObject(r);
}

void PhysicsWorldImpl::RebuildBody(BodyRecord& b) {
  ExtractBody(b);
  b.needsBuild = false;
  const Transform* t = b.rb->transform();
  const btTransform bodyPose = ToBt(t->position(), t->rotation());
  b.body->setWorldTransform(bodyPose);
  b.stamp = t->changeStamp();
  if (b.children.empty()) {
    b.compound.reset();
    b.body->setCollisionShape(b.empty.get());
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
    const btTransform inv = bodyPose.inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderRecord* c = b.children[i];
      c->childIndex = int(i);
      c->localInBody = inv * ColliderPose(c->collider);
      c->stamp = c->collider->transform()->changeStamp();
      compound->addChildShape(c->localInBody, c->shape.get());
    }
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  b.applied = false;  // mass properties depend on the shape
  ApplySettings(b);
  InsertBody(b);
}

void PhysicsWorldImpl::ResolveStructure() {
  // Several passes can be needed: rebuilding a collider may pull it into a body.
  for (int pass = 0; pass < 3 && structureDirty; ++pass) {
    structureDirty = false;
    // Only a body coming or going can change the owner of a collider nobody touched.
    const bool allOwners = ownersDirty;
    ownersDirty = false;
    for (size_t i = 0; i < colliders.size(); ++i) {
      ColliderRecord& r = *colliders[i];
      if (!allOwners && !r.needsBuild) continue;
      BodyRecord* owner = FindOwner(r.collider);
      const bool wantChild = owner && !r.collider->isTrigger;
      if (owner == r.body && wantChild == r.isChild && !r.needsBuild) continue;
      Detach(r);
      r.body = owner;
      r.isChild = wantChild;
      Build(r);
    }
    for (auto& b : bodies)
      if (b->needsBuild) RebuildBody(*b);
    for (auto& b : bodies)
      if (!b->inWorld) RebuildBody(*b);
  }
}

// ---- settings -------------------------------------------------------------------

void PhysicsWorldImpl::ApplySettings(BodyRecord& b) {
  Rigidbody* rb = b.rb;
  const int layer = rb->gameObject()->layer;
  const bool kinematicChanged = !b.applied || rb->isKinematic != b.isKinematic;
  const bool massChanged = kinematicChanged || rb->mass != b.mass;
  const bool classChanged = kinematicChanged || rb->detectCollisions != b.detectCollisions || layer != b.layer;
  if (b.applied && !massChanged && !classChanged && rb->drag == b.drag && rb->angularDrag == b.angularDrag &&
      rb->useGravity == b.useGravity && rb->constraints == b.constraints && b.gravity == gravitySeen)
    return;
  btRigidBody* body = b.body.get();
  const bool wasIn = b.inWorld;
  // Bullet sorts bodies into static and moving ones, and filters pairs, when they are
  // added: a change of kind or of collision class re-adds the body.
  if (classChanged && wasIn) ExtractBody(b);

  if (massChanged) {
    if (rb->isKinematic) {
      body->setMassProps(0.f, btVector3(0, 0, 0));
      // The solver turns a body by its world inverse inertia, which setMassProps leaves
      // as it was (the dynamic body's). Kept, a contact off the body's origin would spin
      // the kinematic body away under what lands on it, and the lander falls through.
      body->updateInertiaTensor();
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      if (!(rb->mass > 0.f) && b.mass != rb->mass)
        Log::Warning(Describe(rb) + ": mass " + std::to_string(rb->mass) + " is not positive; using 1e-7.");
      const float m = rb->mass > 1e-7f ? rb->mass : 1e-7f;
      btVector3 inertia(0, 0, 0);
      if (b.compound)
        b.compound->calculateLocalInertia(m, inertia);
      else
        inertia = btVector3(1, 1, 1) * (0.1f * m);
      body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setMassProps(m, inertia);
      body->updateInertiaTensor();
      if (kinematicChanged) {
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0.f);
      }
    }
  }
  body->setDamping(1.f - std::exp(-std::max(rb->drag, 0.f)), 1.f - std::exp(-std::max(rb->angularDrag, 0.f)));
  if (rb->useGravity)
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  else
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body->setGravity(rb->useGravity ? ToBt(gravitySeen) : btVector3(0, 0, 0));
  const int k = rb->constraints;
  using namespace RigidbodyConstraints;
  body->setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
  body->setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));

  b.applied = true;
  b.mass = rb->mass;
  b.drag = rb->drag;
  b.angularDrag = rb->angularDrag;
  b.useGravity = rb->useGravity;
  b.isKinematic = rb->isKinematic;
  b.detectCollisions = rb->detectCollisions;
  b.constraints = rb->constraints;
  b.layer = layer;
  b.gravity = gravitySeen;
  SetBodyClass(b);
  // Triggers riding on the body share its layer check; refresh their pairs too.
  if (classChanged)
    for (ColliderRecord* t : b.triggers) {
      ExtractObject(*t);
      InsertObject(*t);
    }
  if (classChanged && wasIn) InsertBody(b);
  if (b.inWorld && massChanged && !rb->isKinematic) body->activate(true);
}

// ---- keeping Bullet and the transforms in step ------------------------------------

void PhysicsWorldImpl::Sync() {
  if (LayerMatrixVersion() != layerVersionSeen) {
    // Pairs are filtered when made: re-add everything so the new matrix applies.
    layerVersionSeen = LayerMatrixVersion();
    for (auto& r : colliders)
      if (r->inWorld) {
        ExtractObject(*r);
        InsertObject(*r);
      }
    for (auto& b : bodies)
      if (b->inWorld) {
        ExtractBody(*b);
        InsertBody(*b);
      }
  }
  if (Physics::gravity != gravitySeen) {
    gravitySeen = Physics::gravity;
    world.setGravity(ToBt(gravitySeen));
  }
  // Changed fields, layers or scales rebuild a collider.
  for (auto& rp : colliders) {
    ColliderRecord& r = *rp;
    if (r.needsBuild) {
      structureDirty = true;
      continue;
    }
    Collider* c = r.collider;
    const Transform* t = c->transform();
    if (!(c->Geometry() == r.geom) || c->isTrigger != r.trigger) {
      r.needsBuild = true;
      structureDirty = true;
      continue;
    }
    if (t->changeStamp() != r.stamp) {
      if (glm::abs(t->lossyScale()) != r.scale) {
        r.needsBuild = true;
        structureDirty = true;
        continue;
      }
      // Reparented under another body, or away from its own?
      if (FindOwner(c) != r.body) {
        r.needsBuild = true;
        structureDirty = true;
        continue;
      }
    }
    if (r.object && c->gameObject()->layer != r.layer) {
      r.layer = c->gameObject()->layer;
      ExtractObject(r);
      SetObjectClass(r);
      InsertObject(r);
    }
  }
  if (structureDirty) ResolveStructure();

  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    ApplySettings(b);
    const Transform* t = b.rb->transform();
    if (t->changeStamp() != b.stamp) {
      btRigidBody* body = b.body.get();
      const btTransform pose = ToBt(t->position(), t->rotation());
      if (b.isKinematic) {
        // Bullet derives the kinematic velocity from the last pose to this one.
        body->setWorldTransform(pose);
      } else {
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        body->activate(true);
      }
      if (b.inWorld) world.updateSingleAabb(body);
      b.stamp = t->changeStamp();
    }
    // Children moved relative to the body (an animated bone under a kinematic body).
    bool childMoved = false;
    if (b.compound) {
      const btTransform inv = b.body->getWorldTransform().inverse();
      for (ColliderRecord* c : b.children) {
        const uint64_t st = c->collider->transform()->changeStamp();
        if (st == c->stamp) continue;
        c->stamp = st;
        const btTransform local = inv * ColliderPose(c->collider);
        if (local.getOrigin().distance2(c->localInBody.getOrigin()) > 1e-10f ||
            (local.getRotation() - c->localInBody.getRotation()).length2() > 1e-10f) {
          c->localInBody = local;
          b.compound->updateChildTransform(c->childIndex, local, false);
          childMoved = true;
        }
      }
      if (childMoved) {
        b.compound->recalculateLocalAabb();
        if (b.inWorld) world.updateSingleAabb(b.body.get());
      }
    }
  }
  for (auto& rp : colliders) {
    ColliderRecord& r = *rp;
    if (!r.object) continue;
    const uint64_t st = r.collider->transform()->changeStamp();
    if (st == r.stamp) continue;
    r.stamp = st;
    r.object->setWorldTransform(ColliderPose(r.collider));
    if (!r.moved && !r.body) {
      // A static collider that moves is kinematic from now on.
      r.moved = true;
      ExtractObject(r);
      SetObjectClass(r);
      InsertObject(r);
    }
    if (r.inWorld) world.updateSingleAabb(r.object.get());
  }
}

void PhysicsWorldImpl::Step(float dt) {
  Sync();
  for (auto& bp : bodies) bp->velocityBeforeStep = FromBt(bp->body->getLinearVelocity());
  if (dt > 0.f) world.stepSimulation(dt, 0, dt);
  // Dynamic bodies drive their transforms.
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (!b.inWorld || b.isKinematic || !b.body->isActive()) continue;
    Transform* t = b.rb->transform();
    const btTransform& pose = b.body->getWorldTransform();
    t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    b.stamp = t->changeStamp();
    for (ColliderRecord* c : b.children) c->stamp = c->collider->transform()->changeStamp();
  }
  debris.Step(dt);
  DeliverContacts();
}

ColliderRecord* PhysicsWorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == kKindCollider) return static_cast<ColliderRecord*>(o->getUserPointer());
  if (o->getUserIndex() != kKindBody) return nullptr;
  auto* b = static_cast<BodyRecord*>(o->getUserPointer());
  if (childIndex >= 0 && size_t(childIndex) < b->children.size()) return b->children[size_t(childIndex)];
  return b->children.size() == 1 ? b->children[0] : nullptr;
}

void PhysicsWorldImpl::ForEachSolid(const std::function<void(const btCollisionObject*, int)>& f) const {
  for (auto& r : colliders)
    if (r->inWorld && !r->trigger) f(r->object.get(), r->layer);
  for (auto& b : bodies)
    if (b->inWorld && b->compound && b->detectCollisions) f(b->body.get(), b->layer);
}

// ---- contact moments ------------------------------------------------------------

namespace {
struct PendingContact {
  Ref<Collider> a, b;
  bool trigger = false;
  Collision forA, forB;
};

// The body's velocity as it came into the step (the solver has stopped it since).
Vec3 VelocityOf(const ColliderRecord* c) { return c->body ? c->body->velocityBeforeStep : Vec3(0.f); }

Vec3 Midpoint(const btManifoldPoint& p) { return FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f); }

// The objects that hear about a contact: the collider's own and its body's.
void Deliver(Collider* self, const std::function<void(Component*)>& call) {
  std::vector<Ref<Component>> targets;
  GameObject* go = self->gameObject();
  for (auto& c : go->components()) targets.emplace_back(c.get());
  Rigidbody* rb = self->attachedRigidbody();
  if (rb && rb->gameObject() != go)
    for (auto& c : rb->gameObject()->components()) targets.emplace_back(c.get());
  for (Ref<Component>& r : targets)
    if (Component* c = r.get()) call(c);
}
}  // namespace

void PhysicsWorldImpl::DeliverContacts() {
  // The pairs touching after this step go into a sorted list (a resting pile has
  // thousands of contact points a step: no allocation per pair). Points come manifold
  // by manifold, so a pair's points mostly follow one another: the last pair's answer
  // is kept.
  std::vector<TouchKey>& now = touchScratch;
  now.clear();
  std::vector<PendingContact> entered;
  // The event of each pair that began to touch in this step.
  std::unordered_map<TouchKey, size_t, TouchKeyHash> enteredAt;
  TouchKey last{0, 0};  // ids start at 1: no pair has this key
  bool lastTouched = false;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kTouchDistance) continue;
      ColliderRecord* ca = ColliderOf(oa, p.m_index0);
      ColliderRecord* cb = ColliderOf(ob, p.m_index1);
      if (!ca || !cb || ca == cb) continue;
      const TouchKey key{std::min(ca->id, cb->id), std::max(ca->id, cb->id)};
      if (!(key == last)) {
        last = key;
        now.push_back(key);
        lastTouched = std::binary_search(touching.begin(), touching.end(), key);
      }
      if (lastTouched) continue;  // touching since an earlier step: no new moment
      auto [at, first] = enteredAt.try_emplace(key, entered.size());
      if (!first) {
        // Another point of a pair that began to touch in this step: add it to the
        // pending event (when seen from the same side).
        PendingContact& e = entered[at->second];
        if (e.a.get() == ca->collider && e.b.get() == cb->collider && !e.trigger) {
          ContactPoint cp{Midpoint(p), FromBt(p.m_normalWorldOnB), p.getDistance(), ca->collider, cb->collider};
          e.forA.contacts.push_back(cp);
          e.forB.contacts.push_back({cp.point, -cp.normal, cp.separation, cb->collider, ca->collider});
        }
        continue;
      }
      PendingContact e;
      e.a = ca->collider;
      e.b = cb->collider;
      e.trigger = ca->trigger || cb->trigger;
      if (!e.trigger) {
        const Vec3 va = VelocityOf(ca), vb = VelocityOf(cb);
        e.forA.collider = cb->collider;
        e.forA.rigidbody = cb->collider->attachedRigidbody();
        e.forA.relativeVelocity = va - vb;
        e.forA.contacts.push_back({Midpoint(p), FromBt(p.m_normalWorldOnB), p.getDistance(), ca->collider, cb->collider});
        e.forB.collider = ca->collider;
        e.forB.rigidbody = ca->collider->attachedRigidbody();
        e.forB.relativeVelocity = vb - va;
        e.forB.contacts.push_back({Midpoint(p), -FromBt(p.m_normalWorldOnB), p.getDistance(), cb->collider, ca->collider});
      }
      entered.push_back(std::move(e));
    }
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  touching.swap(now);
  // The moments may create, destroy or disable anything: every target is re-checked.
  for (PendingContact& e : entered) {
    Collider* a = e.a.get();
    if (!a || !e.b.get()) continue;
    if (e.trigger) {
      Deliver(a, [&](Component* c) {
        if (Collider* other = e.b.get()) c->OnTriggerEnter(other);
      });
      if (Collider* bb = e.b.get())
        Deliver(bb, [&](Component* c) {
          if (Collider* other = e.a.get()) c->OnTriggerEnter(other);
        });
    } else {
      // An earlier moment may have removed a body: read each side's body afresh.
      Deliver(a, [&](Component* c) {
        if (Collider* other = e.b.get()) {
          e.forA.rigidbody = other->attachedRigidbody();
          c->OnCollisionEnter(e.forA);
        }
      });
      if (Collider* bb = e.b.get())
        Deliver(bb, [&](Component* c) {
          if (Collider* other = e.a.get()) {
            e.forB.rigidbody = other->attachedRigidbody();
            c->OnCollisionEnter(e.forB);
          }
        });
    }
  }
}
