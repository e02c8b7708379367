// Loose voxels in a Bullet physics library world of their own.
//
// Why a world of their own: a burst puts thousands of small boxes, all overlapping,
// into one spot. In the main world Bullet's broadphase would walk every voxel-voxel
// overlap each step only for the pair filter to throw it away. Here the broadphase
// (DebrisBroadphase) keeps the solid objects of the main world in a tree and the
// voxels in a flat list, and only ever pairs a voxel with a solid: the cost grows
// with the voxels, not with their square. The solids are copies ("mirrors") that
// share the main world's shapes and follow its poses; voxels never push them.
//
// Voxels that have not been released cost nothing but their matrix. A released voxel
// flies on its own (gravity, damping and whatever spin it has) while nothing solid is
// near; it joins the Bullet world only when its path comes close to a solid, goes back
// to flying on its own when it bounces clear of every solid, and leaves Bullet for good
// as soon as it comes to rest (or is frozen or killed), so a pile in the air and a
// settled pile cost next to nothing a step. A resting voxel is not woken again unless a
// solid under it goes: the solids do not push voxels, and a burst is frozen soon after.
#include "platform/physics/VoxelDebris.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"

namespace {

// ---- the broadphase: voxels against solids only ---------------------------------

struct DebrisProxy : btBroadphaseProxy {
  bool isStatic = false;
  bool moved = true;
  bool dead = false;
  btDbvtNode* leaf = nullptr;
  int dynamicIndex = -1;
  std::vector<DebrisProxy*> partners;  // dynamic proxies only: the solids they pair with
};

class DebrisBroadphase final : public btBroadphaseInterface {
 public:
  DebrisBroadphase() : _cache(std::make_unique<btHashedOverlappingPairCache>()) {}
  ~DebrisBroadphase() override {
    for (DebrisProxy* p : _dynamic) delete p;
    PurgeDead();
    // Any static proxies left are owned by objects the world is about to drop.
  }

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int group, int mask, btDispatcher*) override {
    auto* p = new DebrisProxy;
    p->m_clientObject = userPtr;
    p->m_collisionFilterGroup = group;
    p->m_collisionFilterMask = mask;
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    p->m_uniqueId = ++_nextId;
    p->isStatic = group == btBroadphaseProxy::StaticFilter;
    (void)shapeType;
    if (p->isStatic) {
      p->leaf = _solids.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), p);
      _solidsMoved = true;
    } else {
      p->dynamicIndex = int(_dynamic.size());
      _dynamic.push_back(p);
    }
    return p;
  }

  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    auto* p = static_cast<DebrisProxy*>(proxy);
    if (p->isStatic) {
      // Voxels still list it; they forget it at the next pair update.
      _cache->removeOverlappingPairsContainingProxy(p, dispatcher);
      _solids.remove(p->leaf);
      p->leaf = nullptr;
      p->dead = true;
      _dead.push_back(p);
      return;
    }
    for (DebrisProxy* q : p->partners) _cache->removeOverlappingPair(p, q, dispatcher);
    const int i = p->dynamicIndex;
    _dynamic[size_t(i)] = _dynamic.back();
    _dynamic[size_t(i)]->dynamicIndex = i;
    _dynamic.pop_back();
    delete p;
  }

  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher*) override {
    auto* p = static_cast<DebrisProxy*>(proxy);
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    if (p->isStatic) {
      btDbvtVolume v = btDbvtVolume::FromMM(aabbMin, aabbMax);
      _solids.update(p->leaf, v);
      _solidsMoved = true;
    } else {
      p->moved = true;
    }
  }

  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
  }

  void rayTest(const btVector3&, const btVector3&, btBroadphaseRayCallback& cb, const btVector3&,
               const btVector3&) override {
    for (DebrisProxy* p : _dynamic) cb.process(p);
  }

  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& cb) override {
    for (DebrisProxy* p : _dynamic)
      if (TestAabbAgainstAabb2(aabbMin, aabbMax, p->m_aabbMin, p->m_aabbMax)) cb.process(p);
  }

  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    if (!_dead.empty()) {
      for (DebrisProxy* p : _dynamic)
        p->partners.erase(std::remove_if(p->partners.begin(), p->partners.end(), [](DebrisProxy* q) { return q->dead; }),
                          p->partners.end());
      PurgeDead();
    }
    const bool all = _solidsMoved;
    _solidsMoved = false;
    struct Collect final : btDbvt::ICollide {
      std::vector<DebrisProxy*>* out;
      void Process(const btDbvtNode* n) override { out->push_back(static_cast<DebrisProxy*>(n->data)); }
    } collect;
    collect.out = &_scratch;
    for (DebrisProxy* p : _dynamic) {
      if (!all && !p->moved) continue;
      p->moved = false;
      _scratch.clear();
      if (_solids.m_root) _solids.collideTV(_solids.m_root, btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), collect);
      for (DebrisProxy* q : p->partners)
        if (std::find(_scratch.begin(), _scratch.end(), q) == _scratch.end())
          _cache->removeOverlappingPair(p, q, dispatcher);
      for (DebrisProxy* q : _scratch)
        if (std::find(p->partners.begin(), p->partners.end(), q) == p->partners.end()) _cache->addOverlappingPair(p, q);
      p->partners.swap(_scratch);
    }
  }

  // Whether any solid's box overlaps this one.
  bool TouchesSolid(const btVector3& aabbMin, const btVector3& aabbMax) {
    if (!_solids.m_root) return false;
    struct Any final : btDbvt::ICollide {
      bool hit = false;
      void Process(const btDbvtNode*) override { hit = true; }
    } any;
    _solids.collideTV(_solids.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), any);
    return any.hit;
  }

  btOverlappingPairCache* getOverlappingPairCache() override { return _cache.get(); }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return _cache.get(); }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override {
    aabbMin.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    aabbMax.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  }
  void printStats() override {}

 private:
  void PurgeDead() {
    for (DebrisProxy* p : _dead) delete p;
    _dead.clear();
  }

  std::unique_ptr<btHashedOverlappingPairCache> _cache;
  btDbvt _solids;
  std::vector<DebrisProxy*> _dynamic;
  std::vector<DebrisProxy*> _dead;
  std::vector<DebrisProxy*> _scratch;
  bool _solidsMoved = false;
  int _nextId = 0;
};

// Held until released; Flying while it moves on its own, away from every solid;
// Simulated while in the Bullet world; Resting once it went to sleep (it leaves the Bullet world: nothing it lies on will push it again); Frozen
// by its group; Dead once killed or lost.
enum class VoxelState : uint8_t { Held, Flying, Simulated, Resting, Frozen, Dead };

struct Voxel {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  Vec3 half{0.05f};
  VoxelDebris::GroupId group = 0;
  VoxelState state = VoxelState::Held;
  Vec3 velocity{0.f};  // while flying
  Vec3 spin{0.f};      // angular velocity while flying (rad/s, world axes)
  float still = 0.f;   // seconds spent below the sleep speeds
  std::unique_ptr<btRigidBody> body;
};

struct Group {
  VoxelDebris::GroupId id = 0;
  int first = 0, count = 0;
  bool frozen = false;
};

// Below this height a voxel has left the world for good.
constexpr float kFloor = -200.f;
// A contact point this close (or overlapping) counts as touching; one deeper inside
// than kSunk is still being pushed out.
constexpr float kTouching = 0.005f;
constexpr float kSunk = 0.01f;

Mat4 VoxelMatrix(const Vec3& p, const Quat& q, const Vec3& half) {
  Mat4 m = glm::mat4_cast(q);
  m[0] *= 2.f * half.x;
  m[1] *= 2.f * half.y;
  m[2] *= 2.f * half.z;
  m[3] = Vec4(p, 1.f);
  return m;
}
}  // namespace

struct DebrisImpl {
  explicit DebrisImpl(PhysicsWorldImpl* m)
      : main(m), config(PoolSizes()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setForceUpdateAllAabbs(false);
    // Every voxel is an island of its own (voxels do not touch each other): solving
    // them all in one batch saves the per-island set-up.
    world.getSimulationIslandManager()->setSplitIslands(false);
    // A voxel that lands fast sinks into the ground for a step; it may not sleep until
    // it is pushed out (see kSunk), so push it out quickly: every overlap deeper than
    // 2 mm is undone by the split impulse, nine tenths a step, without adding speed.
    // With Bullet's defaults (4 cm, and a slow velocity correction below) a landed
    // voxel stayed in the solver for many steps after it had stopped.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = -0.002f;
    world.getSolverInfo().m_erp2 = 0.9f;
  }
  ~DebrisImpl() {
    for (Voxel& v : voxels)
      if (v.body && v.state == VoxelState::Simulated) world.removeRigidBody(v.body.get());
    DropMirrors();
  }

  // A manifold a voxel in Bullet and the solid it touches. The pools are made (and
  // every page touched) with the world, at start; past them Bullet takes from the heap.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }

  PhysicsWorldImpl* main;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  DebrisBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;

  std::vector<Voxel> voxels;  // parallel to the hot arrays
  std::vector<Group> groups;
  std::vector<int> simulated;  // voxel indices in the Bullet world
  std::vector<int> flying;     // voxel indices flying on their own
  int restingCount = 0;        // as of the last rebuild of the lists
  int frozenMoving = 0;       // see FrozenMovingCount
  int stepCount = 0;          // Bullet steps so far; marks the voxels touching a solid
  bool simulatedDirty = false;
  VoxelDebris::GroupId nextGroup = 1;
  std::map<std::tuple<int, int, int>, std::unique_ptr<btBoxShape>> shapes;

  struct Mirror {
    const btCollisionObject* source;
    std::unique_ptr<btCollisionObject> object;
  };
  std::vector<Mirror> mirrors;
  bool mirrorsValid = false;
  LayerMask mirroredLayers;
  uint64_t solidVersionSeen = 0;

  Group* Find(VoxelDebris::GroupId id) {
    for (Group& g : groups)
      if (g.id == id) return &g;
    return nullptr;
  }

  btBoxShape* ShapeFor(const Vec3& half, float margin) {
    // Shared by size, to the tenth of a millimetre.
    const auto key = std::make_tuple(int(std::lround(half.x * 1e4f)), int(std::lround(half.y * 1e4f)),
                                     int(std::lround(half.z * 1e4f)));
    auto& s = shapes[key];
    if (!s) {
      s = std::make_unique<btBoxShape>(ToBt(half));
      s->setMargin(margin);
    }
    return s.get();
  }

  void DropMirrors() {
    for (Mirror& m : mirrors) world.removeCollisionObject(m.object.get());
    mirrors.clear();
    mirrorsValid = false;
  }

  void BuildMirrors(const LayerMask& layers) {
    DropMirrors();
    main->ForEachSolid([&](const btCollisionObject* o, int layer) {
      if (!layers.Contains(layer)) return;
      Mirror m{o, std::make_unique<btCollisionObject>()};
      m.object->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
      m.object->setWorldTransform(o->getWorldTransform());
      m.object->setFriction(o->getFriction());
      m.object->setRestitution(o->getRestitution());
      m.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      m.object->setUserIndex(kKindMirror);
      // Asleep: a resting voxel against it needs no narrowphase at all.
      m.object->forceActivationState(ISLAND_SLEEPING);
      world.addCollisionObject(m.object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
      mirrors.push_back(std::move(m));
    });
    mirrorsValid = true;
    mirroredLayers = layers;
    solidVersionSeen = main->solidVersion;
  }

  void FollowMirrors() {
    for (Mirror& m : mirrors) {
      const btTransform& src = m.source->getWorldTransform();
      btTransform& dst = m.object->getWorldTransform();
      if (src.getOrigin() == dst.getOrigin() && src.getBasis()[0] == dst.getBasis()[0] &&
          src.getBasis()[1] == dst.getBasis()[1] && src.getBasis()[2] == dst.getBasis()[2])
        continue;
      m.object->setWorldTransform(src);
      world.updateSingleAabb(m.object.get());
    }
  }

  void Unsimulate(Voxel& v) {
    if (v.state == VoxelState::Simulated && v.body) world.removeRigidBody(v.body.get());
    if (v.state == VoxelState::Simulated || v.state == VoxelState::Flying) simulatedDirty = true;
    v.body.reset();
  }

  void RebuildSimulated() {
    simulated.clear();
    flying.clear();
    restingCount = 0;
    for (size_t i = 0; i < voxels.size(); ++i) {
      restingCount += voxels[i].state == VoxelState::Resting;
      if (voxels[i].state == VoxelState::Simulated) simulated.push_back(int(i));
      if (voxels[i].state == VoxelState::Flying) flying.push_back(int(i));
    }
    simulatedDirty = false;
  }
};

VoxelDebris::VoxelDebris(PhysicsWorldImpl* world) : _impl(std::make_unique<DebrisImpl>(world)) {}
VoxelDebris::~VoxelDebris() = default;

VoxelDebris::GroupId VoxelDebris::Spawn(std::span<const Vec3> positions, std::span<const Quat> rotations,
                                        std::span<const Vec3> halfSizes, std::span<const int> materials) {
  const size_t n = positions.size();
  auto fits = [n](size_t k, bool optional) { return k == n || k == 1 || (optional && k == 0); };
  if (n == 0 || !fits(rotations.size(), false) || !fits(halfSizes.size(), false) || !fits(materials.size(), true)) {
    Log::Error("VoxelDebris::Spawn: " + std::to_string(n) + " positions with " + std::to_string(rotations.size()) +
               " rotations, " + std::to_string(halfSizes.size()) + " half sizes and " +
               std::to_string(materials.size()) + " materials; expected one of each a voxel (or one shared)");
    return 0;
  }
  DebrisImpl& d = *_impl;
  Group g;
  g.id = d.nextGroup++;
  g.first = int(d.voxels.size());
  g.count = int(n);
  d.groups.push_back(g);
  for (size_t i = 0; i < n; ++i) {
    Voxel v;
    v.position = positions[i];
    v.rotation = rotations[rotations.size() == 1 ? 0 : i];
    v.half = glm::max(glm::abs(halfSizes[halfSizes.size() == 1 ? 0 : i]), Vec3(1e-3f));
    v.group = g.id;
    _matrices.push_back(VoxelMatrix(v.position, v.rotation, v.half));
    _materials.push_back(materials.empty() ? 0 : materials[materials.size() == 1 ? 0 : i]);
    _alive.push_back(1);
    d.voxels.push_back(std::move(v));
  }
  return g.id;
}

namespace {
float VoxelMass(const VoxelDebris::Settings& s) { return s.voxelMass > 0.f ? s.voxelMass : 1.f; }

// Released: it flies on its own until something solid is near.
void Throw(DebrisImpl& d, const VoxelDebris::Settings& s, Voxel& v, const Vec3& impulse) {
  v.velocity = impulse / VoxelMass(s);
  v.spin = Vec3(0.f);
  v.state = VoxelState::Flying;
  v.still = 0.f;
  d.simulatedDirty = true;
}

// Into the Bullet world, moving at the voxel's velocity.
void Launch(DebrisImpl& d, const VoxelDebris::Settings& s, Voxel& v) {
  const float mass = VoxelMass(s);
  btBoxShape* shape = d.ShapeFor(v.half, std::min(0.04f, 0.1f * std::min({v.half.x, v.half.y, v.half.z})));
  btVector3 inertia;
  shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = ToBt(v.position, v.rotation);
  info.m_friction = s.friction;
  info.m_restitution = s.restitution;
  info.m_rollingFriction = s.rollingFriction;
  info.m_spinningFriction = s.rollingFriction;
  info.m_linearDamping = s.linearDamping;
  info.m_angularDamping = s.angularDamping;
  info.m_linearSleepingThreshold = s.sleepLinearSpeed;
  info.m_angularSleepingThreshold = s.sleepAngularSpeed;
  v.body = std::make_unique<btRigidBody>(info);
  v.body->setUserIndex(kKindVoxel);
  // Small cubes gain nothing visible from gyroscopic terms; they cost a 3x3 solve each.
  v.body->setFlags(0);
  v.body->setLinearVelocity(ToBt(v.velocity));
  v.body->setAngularVelocity(ToBt(v.spin));
  v.body->setGravity(ToBt(Physics::gravity));
  d.world.addRigidBody(v.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::StaticFilter);
  v.body->setGravity(ToBt(Physics::gravity));
  v.state = VoxelState::Simulated;
  v.still = 0.f;
  d.simulatedDirty = true;
}

// The box around a voxel's path over the next step, widened by its reach: when no
// solid's box meets it, the voxel cannot touch anything during that step.
bool PathMeetsSolid(DebrisImpl& d, const Voxel& v, const Vec3& velocity, float dt) {
  const Vec3 next = v.position + (velocity + Physics::gravity * dt) * dt;
  const float reach = glm::length(v.half) + 0.05f;
  const Vec3 lo = glm::min(v.position, next) - Vec3(reach), hi = glm::max(v.position, next) + Vec3(reach);
  return d.broadphase.TouchesSolid(ToBt(lo), ToBt(hi));
}
}  // namespace

void VoxelDebris::Release(GroupId group, const Vec3& centre, float force, float radius, float upwardsModifier) {
  DebrisImpl& d = *_impl;
  Group* g = d.Find(group);
  if (!g || g->frozen) return;
  for (int i = g->first; i < g->first + g->count; ++i) {
    Voxel& v = d.voxels[size_t(i)];
    if (v.state != VoxelState::Held) continue;
    Throw(d, settings, v, ExplosionPush(force, centre, radius, upwardsModifier, v.position, v.position));
  }
}

void VoxelDebris::ReleaseVoxel(GroupId group, int index, const Vec3& impulse) {
  DebrisImpl& d = *_impl;
  Group* g = d.Find(group);
  if (!g || g->frozen || index < 0 || index >= g->count) return;
  Voxel& v = d.voxels[size_t(g->first + index)];
  if (v.state == VoxelState::Held) Throw(d, settings, v, impulse);
}

void VoxelDebris::Kill(GroupId group, int index) {
  DebrisImpl& d = *_impl;
  Group* g = d.Find(group);
  if (!g || index < 0 || index >= g->count) return;
  const size_t i = size_t(g->first + index);
  d.Unsimulate(d.voxels[i]);
  d.voxels[i].state = VoxelState::Dead;
  _alive[i] = 0;
}

void VoxelDebris::Freeze(GroupId group) {
  DebrisImpl& d = *_impl;
  Group* g = d.Find(group);
  if (!g || g->frozen) return;
  g->frozen = true;
  for (int i = g->first; i < g->first + g->count; ++i) {
    Voxel& v = d.voxels[size_t(i)];
    if (v.state == VoxelState::Dead) continue;
    d.frozenMoving += v.state == VoxelState::Flying || v.state == VoxelState::Simulated;
    d.Unsimulate(v);
    v.state = VoxelState::Frozen;
  }
}

void VoxelDebris::Remove(GroupId group) {
  DebrisImpl& d = *_impl;
  Group* g = d.Find(group);
  if (!g) return;
  const int first = g->first, count = g->count;
  for (int i = first; i < first + count; ++i) d.Unsimulate(d.voxels[size_t(i)]);
  d.voxels.erase(d.voxels.begin() + first, d.voxels.begin() + first + count);
  _matrices.erase(_matrices.begin() + first, _matrices.begin() + first + count);
  _materials.erase(_materials.begin() + first, _materials.begin() + first + count);
  _alive.erase(_alive.begin() + first, _alive.begin() + first + count);
  d.groups.erase(d.groups.begin() + (g - d.groups.data()));
  for (Group& o : d.groups)
    if (o.first > first) o.first -= count;
  d.simulatedDirty = true;
}

void VoxelDebris::Clear() {
  DebrisImpl& d = *_impl;
  for (Voxel& v : d.voxels) d.Unsimulate(v);
  d.voxels.clear();
  d.groups.clear();
  d.simulated.clear();
  d.flying.clear();
  d.restingCount = 0;
  d.simulatedDirty = false;
  d.DropMirrors();
  _matrices.clear();
  _materials.clear();
  _alive.clear();
}

void VoxelDebris::ForgetWorld() {
  if (_impl->mirrorsValid || !_impl->mirrors.empty()) _impl->DropMirrors();
}

void VoxelDebris::WakeAround(const Vec3& boxMin, const Vec3& boxMax) {
  DebrisImpl& d = *_impl;
  if (d.restingCount == 0) return;
  for (Voxel& v : d.voxels) {
    if (v.state != VoxelState::Resting) continue;
    const float reach = glm::length(v.half) + 0.05f;
    if (glm::any(glm::lessThan(v.position, boxMin - Vec3(reach))) ||
        glm::any(glm::greaterThan(v.position, boxMax + Vec3(reach))))
      continue;
    v.state = VoxelState::Flying;
    v.velocity = Vec3(0.f);
    v.spin = Vec3(0.f);
    v.still = 0.f;
    d.simulatedDirty = true;
  }
}

void VoxelDebris::Step(float dt) {
  DebrisImpl& d = *_impl;
  if (d.simulatedDirty) d.RebuildSimulated();
  if ((d.simulated.empty() && d.flying.empty()) || !(dt > 0.f)) return;
  if (!d.mirrorsValid || d.solidVersionSeen != d.main->solidVersion || !(d.mirroredLayers == settings.collisionLayers))
    d.BuildMirrors(settings.collisionLayers);
  else
    d.FollowMirrors();

  // Flying voxels: on their own until the box around this step's path meets a solid's
  // box; then Bullet takes over one step before they can touch. The damping is
  // Bullet's own (a factor of (1 - damping) a second), so a voxel moves the same
  // whichever side of the hand-over it is on.
  const Vec3 g = Physics::gravity;
  const float damping = std::pow(1.f - Mathf::Clamp01(settings.linearDamping), dt);
  const float spinDamping = std::pow(1.f - Mathf::Clamp01(settings.angularDamping), dt);
  for (int i : d.flying) {
    Voxel& v = d.voxels[size_t(i)];
    if (v.state != VoxelState::Flying) continue;
    if (PathMeetsSolid(d, v, v.velocity, dt)) {
      Launch(d, settings, v);
      d.simulated.push_back(i);
      continue;
    }
    v.velocity = (v.velocity + g * dt) * damping;
    v.position += v.velocity * dt;
    if (v.spin == Vec3(0.f)) {
      _matrices[size_t(i)][3] = Vec4(v.position, 1.f);
    } else {
      // A voxel that bounced off something tumbles on as it flies.
      v.spin *= spinDamping;
      v.rotation = glm::normalize(v.rotation + Quat(0.f, v.spin * (0.5f * dt)) * v.rotation);
      _matrices[size_t(i)] = VoxelMatrix(v.position, v.rotation, v.half);
    }
    if (v.position.y < kFloor) {
      v.state = VoxelState::Dead;
      _alive[size_t(i)] = 0;
      d.simulatedDirty = true;
    }
  }
  if (d.simulated.empty()) return;

  d.world.setGravity(ToBt(Physics::gravity));
  d.world.getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
  d.world.stepSimulation(dt, 0, dt);

  // Which voxels rest on a solid after the step: touching it, and not sunk into it (a
  // fast landing leaves a voxel inside the ground for a few steps, stopped, while the
  // solver pushes it out). Only those may go to sleep, so a voxel slowing at the top of
  // a small bounce is never left hanging in the air, nor one left half in the ground.
  // The step number is kept on the voxel's body: user index 2 when it touched, 3 when
  // it was sunk deeper than kSunk.
  ++d.stepCount;
  for (int m = 0, n = d.dispatcher.getNumManifolds(); m < n; ++m) {
    btPersistentManifold* pm = d.dispatcher.getManifoldByIndexInternal(m);
    if (pm->getNumContacts() == 0) continue;
    float deepest = pm->getContactPoint(0).getDistance();
    for (int k = 1; k < pm->getNumContacts(); ++k) deepest = std::min(deepest, pm->getContactPoint(k).getDistance());
    auto* voxel = const_cast<btCollisionObject*>(pm->getBody0()->getUserIndex() == kKindVoxel ? pm->getBody0()
                                                                                            : pm->getBody1());
    if (deepest < kTouching) voxel->setUserIndex2(d.stepCount);
    if (deepest < -kSunk) voxel->setUserIndex3(d.stepCount);
  }

  for (int i : d.simulated) {
    Voxel& v = d.voxels[size_t(i)];
    btRigidBody* b = v.body.get();
    if (!b->isActive()) {
      // Bullet put it to sleep on its own.
      d.Unsimulate(v);
      v.state = VoxelState::Resting;
      ++d.restingCount;
      continue;
    }
    const btTransform& t = b->getWorldTransform();
    v.position = FromBt(t.getOrigin());
    v.rotation = FromBt(t.getRotation());
    _matrices[size_t(i)] = VoxelMatrix(v.position, v.rotation, v.half);
    if (v.position.y < kFloor) {
      // Fell off the world: nothing will ever see it again.
      d.Unsimulate(v);
      v.state = VoxelState::Dead;
      _alive[size_t(i)] = 0;
      continue;
    }
    const Vec3 velocity = FromBt(b->getLinearVelocity());
    const Vec3 spin = FromBt(b->getAngularVelocity());
    // Nothing solid near (its box pairs with no solid) and none on its next step's
    // path: it flies on its own again, at the velocity and spin it has.
    if (static_cast<const DebrisProxy*>(b->getBroadphaseHandle())->partners.empty() &&
        !PathMeetsSolid(d, v, velocity, dt)) {
      d.Unsimulate(v);
      v.state = VoxelState::Flying;
      v.velocity = velocity;
      v.spin = spin;
      continue;
    }
    // Still while its fastest point (a corner) moves slower than the sleep speed: a
    // small voxel rocking slowly on its edge is not kept awake by its spin alone.
    if (b->getUserIndex2() == d.stepCount && b->getUserIndex3() != d.stepCount &&
        glm::length(velocity) + glm::length(spin) * glm::length(v.half) < settings.sleepLinearSpeed) {
      v.still += dt;
      if (v.still >= settings.sleepTime) {
        d.Unsimulate(v);
        v.state = VoxelState::Resting;
        ++d.restingCount;
      }
    } else {
      v.still = 0.f;
    }
  }
}

VoxelDebris::Range VoxelDebris::GroupRange(GroupId group) const {
  const Group* g = _impl->Find(group);
  return g ? Range{g->first, g->count} : Range{};
}

bool VoxelDebris::IsFrozen(GroupId group) const {
  const Group* g = _impl->Find(group);
  return g && g->frozen;
}

bool VoxelDebris::Exists(GroupId group) const { return _impl->Find(group) != nullptr; }

int VoxelDebris::SimulatedCount() const {
  int n = 0;
  for (const Voxel& v : _impl->voxels)
    n += v.state == VoxelState::Flying || v.state == VoxelState::Simulated || v.state == VoxelState::Resting;
  return n;
}

int VoxelDebris::SleepingCount() const {
  int n = 0;
  for (const Voxel& v : _impl->voxels) n += v.state == VoxelState::Resting;
  return n;
}

int VoxelDebris::InBulletCount() const {
  int n = 0;
  for (const Voxel& v : _impl->voxels) n += v.state == VoxelState::Simulated;
  return n;
}

int VoxelDebris::FrozenMovingCount() const { return _impl->frozenMoving; }
