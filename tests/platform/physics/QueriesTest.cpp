// Ray casts, sphere casts and overlap spheres against real Bullet shapes.
#include <algorithm>

#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace {
// Places simple shapes at known distances, queries them through the static Physics calls and
// compares names, distances and points with values worked out by hand. Lane supplies a shared row
// of three boxes for the layer and trigger tests; the others build their own shapes. Many tests
// query without running a frame, so colliders must be visible to queries as soon as they are made,
// moved or disabled. The fixture's TearDown restores the global trigger switch after each test.
constexpr int kLayerA = 8;
constexpr int kLayerB = 9;

struct QueriesTest : PhysicsFixture {
  // Along +Z from the origin: a trigger at 2, a box on layer B at 4, a box on layer A at 6.
  void Lane() {
    // Unit boxes reach 0.5 either side of their centres, so the near faces lie at z = 1.5, 3.5 and
    // 5.5. The expected cast distances come from these.
    GameObject* t = Box("Trigger", {0.f, 0.f, 2.f}, Vec3(1.f), kLayerA);
    t->GetComponent<BoxCollider>()->isTrigger = true;
    Box("NearB", {0.f, 0.f, 4.f}, Vec3(1.f), kLayerB);
    Box("FarA", {0.f, 0.f, 6.f}, Vec3(1.f), kLayerA);
  }
  // Sets one bit per layer number, so {8} gives 1 << 8 = 256. A default LayerMask holds no layers,
  // which the "no layer" case also uses.
  static LayerMask Mask(std::initializer_list<int> layers) {
    LayerMask m;
    for (int l : layers) m.value |= 1u << l;
    return m;
  }
  // The "-" for a missing collider matches the no-hit marker in CastCase::expected.
  static std::string Name(const RaycastHit& h) { return h.collider ? h.collider->gameObject()->name : "-"; }
};

// One row is checked with both a ray and a sphere. The distance is the ray's, and it is not read
// when no hit is expected.
struct CastCase {
  const char* label;
  LayerMask mask;
  QueryTriggerInteraction triggers;
  const char* expected;  // "-" for no hit
  float distance;
};

TEST_F(QueriesTest, RayAndSphereCastReturnTheNearestColliderOnTheMaskedLayers) {
  Lane();
  const CastCase cases[] = {
      {"all layers, triggers hit", LayerMask::All(), QueryTriggerInteraction::Collide, "Trigger", 1.5f},
      {"all layers, triggers ignored", LayerMask::All(), QueryTriggerInteraction::Ignore, "NearB", 3.5f},
      {"layer A only, triggers ignored", Mask({kLayerA}), QueryTriggerInteraction::Ignore, "FarA", 5.5f},
      {"layer A only, triggers hit", Mask({kLayerA}), QueryTriggerInteraction::Collide, "Trigger", 1.5f},
      {"layer B only", Mask({kLayerB}), QueryTriggerInteraction::Collide, "NearB", 3.5f},
      {"no layer", LayerMask{}, QueryTriggerInteraction::Collide, "-", 0.f},
  };
  for (const CastCase& c : cases) {
    SCOPED_TRACE(c.label);
    RaycastHit ray;
    const bool rayHit = Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, ray, 100.f, c.mask, c.triggers);
    // The conditional yields a std::string, so this compares text and not pointers.
    EXPECT_EQ(rayHit ? Name(ray) : "-", c.expected);
    if (rayHit) {
      EXPECT_NEAR(ray.distance, c.distance, 1e-3f);
      EXPECT_NEAR(ray.point.z, c.distance, 1e-3f);
      EXPECT_NEAR(ray.normal.z, -1.f, 1e-3f);
    }
    // A sphere of radius 0.25 touches each face 0.25 earlier than the ray.
    RaycastHit sweep;
    const bool sweepHit =
        Physics::SphereCast({0.f, 0.f, 0.f}, 0.25f, {0.f, 0.f, 1.f}, sweep, 100.f, c.mask, c.triggers);
    EXPECT_EQ(sweepHit ? Name(sweep) : "-", c.expected);
    if (sweepHit) {
      // For the trigger the ray stops at 1.5 and the sphere's centre at 1.5 - 0.25 = 1.25. The
      // tolerance is wider than the ray's.
      EXPECT_NEAR(sweep.distance, c.distance - 0.25f, 0.02f);
    }
  }
}

TEST_F(QueriesTest, MaxDistanceAndTheGlobalTriggerSwitchAreRespected) {
  Lane();
  RaycastHit hit;
  // The trigger's near face is at 1.5: a reach of 1.4 falls short and 1.6 gets there.
  EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit, 1.4f));
  EXPECT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit, 1.6f));
  // The casts here pass no trigger argument, so the global switch decides: off, the ray goes on to
  // NearB at 3.5; on, it stops at the trigger.
  Physics::queriesHitTriggers = false;
  ASSERT_TRUE(Physics::Raycast(Ray{{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}}, hit));
  EXPECT_EQ(Name(hit), "NearB");
  Physics::queriesHitTriggers = true;
  ASSERT_TRUE(Physics::Raycast(Ray{{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}}, hit));
  EXPECT_EQ(Name(hit), "Trigger");
  // A zero direction is no ray at all.
  EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, hit));
}

TEST_F(QueriesTest, RaycastAllListsEveryHitNearestFirst) {
  Lane();
  const std::vector<RaycastHit> hits = Physics::RaycastAll({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, LayerMask::All(),
                                                           QueryTriggerInteraction::Collide);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(Name(hits[0]), "Trigger");
  EXPECT_EQ(Name(hits[1]), "NearB");
  EXPECT_EQ(Name(hits[2]), "FarA");
}

TEST_F(QueriesTest, HitsOnACompoundBodyNameTheChildColliderAndTheBody) {
  Rigidbody* rb = BodyBox("Body", {0.f, 0.f, 5.f});
  rb->useGravity = false;
  GameObject* arm = Box("Arm", {3.f, 0.f, 5.f});
  // Under the Rigidbody, the arm's box becomes part of that body. A hit then keeps the arm as its
  // collider while rigidbody() and transform() give the parent.
  arm->transform()->SetParent(rb->transform());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit));
  EXPECT_EQ(Name(hit), "Arm");
  EXPECT_EQ(hit.rigidbody(), rb);
  EXPECT_EQ(hit.transform(), rb->transform());
  ASSERT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit));
  EXPECT_EQ(Name(hit), "Body");
  // A static collider's hit has no body and names its own transform.
  Box("Static", {-3.f, 0.f, 5.f});
  ASSERT_TRUE(Physics::Raycast({-3.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit));
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_EQ(hit.transform()->gameObject()->name, "Static");
}

TEST_F(QueriesTest, OverlapSphereFindsExactlyTheCollidersWithinItsRadius) {
  // Each collider's nearest point lies at the given distance from the origin; the
  // sphere has radius 2.
  struct Shape {
    const char* name;
    float gap;
  };
  const Shape shapes[] = {{"BoxIn", 1.95f}, {"BoxOut", 2.05f}, {"SphereIn", 1.95f}, {"SphereOut", 2.05f},
                          {"CapsuleIn", 1.95f}, {"CapsuleOut", 2.05f}};
  for (int i = 0; i < 6; ++i) {
    // Steps of 60 degrees spread the six shapes around the origin, and i / 2 picks the kind: 0 and
    // 1 are boxes, 2 and 3 spheres, 4 and 5 capsules.
    const float angle = float(i) * 60.f * Mathf::Deg2Rad;
    const Vec3 dir(std::cos(angle), 0.f, std::sin(angle));
    GameObject* g = GameObject::Create(shapes[i].name);
    switch (i / 2) {
      case 0:  // a box of size 1 turned to face the origin: its face is 0.5 from its centre
        g->transform()->SetPosition(dir * (shapes[i].gap + 0.5f));
        // Without the turn a corner would come closer than the face: BoxOut, at 60 degrees and
        // 2.55 from the origin, would have its nearest point at about 1.88 and be found wrongly.
        g->transform()->SetRotation(QuatLookRotation(dir));
        g->AddComponent<BoxCollider>();
        break;
      case 1:
        g->transform()->SetPosition(dir * (shapes[i].gap + 0.5f));
        g->AddComponent<SphereCollider>()->radius = 0.5f;
        break;
      case 2: {  // a standing capsule seen from the side
        // The capsule stands 3 tall around y = 0, so the nearest point is on its straight side,
        // one radius from the axis: 1.95 + 0.3 = 2.25 to the centre.
        g->transform()->SetPosition(dir * (shapes[i].gap + 0.3f));
        auto* c = g->AddComponent<CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 3.f;
        break;
      }
    }
  }
  // A scaled box: size 1 scaled by 4 along x reaches 2 from its centre at x = 3.9.
  GameObject* scaled = Box("ScaledIn", {-3.9f, 0.f, -0.f});
  scaled->transform()->SetLocalScale({4.f, 1.f, 1.f});
  // Half the scaled length is 2, so the near face is at x = -1.95, just inside the sphere. If the
  // scale were ignored, the box would end at -3.45 and be missed.
  scaled->transform()->SetPosition({-3.95f, 0.f, 0.f});

  std::vector<std::string> found;
  for (Collider* c : Physics::OverlapSphere({0.f, 0.f, 0.f}, 2.f)) found.push_back(c->gameObject()->name);
  // Sorted so that the check does not depend on the order in which the query returns colliders.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"BoxIn", "CapsuleIn", "ScaledIn", "SphereIn"}));
}

TEST_F(QueriesTest, OverlapSphereHonoursLayersAndTriggers) {
  Lane();
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name);
    std::sort(out.begin(), out.end());
    return out;
  };
  // The sphere spans z = 1.4 to 6.6. It contains the centre of NearB and reaches the trigger's far
  // face at 2.5 and FarA's near face at 5.5.
  EXPECT_EQ(names(Physics::OverlapSphere({0.f, 0.f, 4.f}, 2.6f)), (std::vector<std::string>{"FarA", "NearB", "Trigger"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0.f, 0.f, 4.f}, 2.6f, LayerMask::All(), QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"FarA", "NearB"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0.f, 0.f, 4.f}, 2.6f, Mask({kLayerA}))),
            (std::vector<std::string>{"FarA", "Trigger"}));
}

TEST_F(QueriesTest, QueriesSeeCollidersWhereTheirTransformsAreNow) {
  GameObject* box = Box("Mover", {0.f, 0.f, 5.f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit));
  // No frame runs between the move and the cast, so the query itself has to take up the new
  // position and cannot wait for a physics step.
  box->transform()->SetPosition({10.f, 0.f, 5.f});
  EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit));
  // Disabled and destroyed colliders are gone from queries.
  GameObject* other = Box("Other", {0.f, 0.f, 5.f});
  ASSERT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit));
  other->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit));
  other->GetComponent<BoxCollider>()->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit));
  // Destroyed at once, because the next cast follows without a frame in between.
  DestroyImmediate(other);
  EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, hit));
}

TEST_F(QueriesTest, AMeshColliderIsHitOnItsTriangles) {
  auto* mesh = engine.CreateAsset<CollisionMesh>();
  mesh->vertices = {{-1.f, 0.f, -1.f}, {1.f, 0.f, -1.f}, {1.f, 0.f, 1.f}, {-1.f, 0.f, 1.f}};
  // Two triangles share the diagonal from vertex 0 to vertex 2, both wound so that their normals
  // point up (+y).
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  GameObject* floor = GameObject::Create("Floor");
  floor->transform()->SetPosition({0.f, 1.f, 0.f});
  floor->AddComponent<MeshCollider>()->sharedMesh = mesh;
  RaycastHit hit;
  // x = z = 0.5 lies right on the shared diagonal, so a gap between the triangles would let the
  // ray through.
  ASSERT_TRUE(Physics::Raycast({0.5f, 5.f, 0.5f}, {0.f, -1.f, 0.f}, hit));
  EXPECT_EQ(Name(hit), "Floor");
  EXPECT_NEAR(hit.point.y, 1.f, 1e-3f);
  // The floor ends at x = 1, so a ray at 1.5 passes beside it.
  EXPECT_FALSE(Physics::Raycast({1.5f, 5.f, 0.5f}, {0.f, -1.f, 0.f}, hit));
  // The floor is at y = 1. From 1.4 it is 0.4 away, within the radius of 0.5; from 1.6 it is 0.6
  // away. Touching both triangles still counts as one collider.
  EXPECT_EQ(Physics::OverlapSphere({0.f, 1.4f, 0.f}, 0.5f).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({0.f, 1.6f, 0.f}, 0.5f).size(), 0u);
}

TEST_F(QueriesTest, ABadCollisionMeshIsReportedAndLeftOut) {
  auto* mesh = engine.CreateAsset<CollisionMesh>();
  mesh->name = "broken";
  mesh->vertices = {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}};
  // With two vertices the valid indices are 0 and 1, so the last entry is out of range.
  mesh->triangles = {0, 1, 2};
  std::vector<std::string> messages;
  auto old = Log::SetSink([&](LogLevel, const std::string& m) { messages.push_back(m); });
  GameObject* g = GameObject::Create("Rock");
  g->AddComponent<MeshCollider>()->sharedMesh = mesh;
  RaycastHit hit;
  // The cast and the three steps after it each meet the bad mesh, yet together they may log one
  // message.
  EXPECT_FALSE(Physics::Raycast({0.5f, 5.f, 0.f}, {0.f, -1.f, 0.f}, hit));
  Run(3);
  // Restored before the assertions: the sink refers to the local messages, and a failed ASSERT
  // returns from the test at once.
  Log::SetSink(old);
  ASSERT_EQ(messages.size(), 1u);  // once, not every step
  EXPECT_NE(messages[0].find("MeshCollider on 'Rock'"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("triangles[2] = 2 is outside the 2 vertices"), std::string::npos) << messages[0];
}
}  // namespace

namespace {
TEST_F(QueriesTest, ASphereCastStartingInsideAColliderReportsIt) {
  // The unit box spans z = -0.2 to 0.8, so the sphere's centre starts inside it and the hit comes
  // at distance 0.
  Box("Wall", {0.f, 0.f, 0.3f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0.f, 0.f, 0.f}, 0.25f, {0.f, 0.f, 1.f}, hit, 5.f));
  EXPECT_EQ(hit.collider->gameObject()->name, "Wall");
  EXPECT_NEAR(hit.distance, 0.f, 1e-3f);
}
}  // namespace

namespace {
TEST_F(QueriesTest, BoundsCoverEachShapeInTheWorld) {
  struct BoundsCase {
    const char* label;
    Collider* collider;
    Vec3 min, max;
  };
  // Turned by 90 degrees about y, the size (2, 1, 1) covers 1 along x and 2 along z: x from 0.5 to
  // 1.5 and z from 2 to 4.
  GameObject* box = Box("Box", {1.f, 2.f, 3.f}, {2.f, 1.f, 1.f});
  box->transform()->SetEulerAngles({0.f, 90.f, 0.f});  // the long side now runs along z
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({0.f, 1.f, 0.f});
  // The largest scale sets the sphere's radius on each axis, 0.5 x 3 = 1.5. The centre offset is
  // scaled per axis, giving a world centre of (1, 1, 0).
  ball->transform()->SetLocalScale({1.f, 3.f, 1.f});
  auto* sphere = ball->AddComponent<SphereCollider>();
  sphere->center = {1.f, 0.f, 0.f};
  sphere->radius = 0.5f;
  GameObject* pill = GameObject::Create("Pill");
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  // The height includes the round ends, so the capsule reaches 2 either way along its axis, not
  // 2.5. Direction 0 is the x axis.
  capsule->height = 4.f;
  capsule->direction = 0;
  const BoundsCase cases[] = {
      {"turned box", box->GetComponent<BoxCollider>(), {0.5f, 1.5f, 2.f}, {1.5f, 2.5f, 4.f}},
      {"offset sphere, scaled", sphere, {-0.5f, -0.5f, -1.5f}, {2.5f, 2.5f, 1.5f}},
      {"capsule along x", capsule, {-2.f, -0.5f, -0.5f}, {2.f, 0.5f, 0.5f}},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Bounds b = c.collider->bounds();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.min()[k], c.min[k], 1e-4f);
      EXPECT_NEAR(b.max()[k], c.max[k], 1e-4f);
    }
  }
}
}  // namespace

namespace {
TEST_F(QueriesTest, AMeshUnderAFallingBodyIsLeftOutWithOneWarning) {
  auto* mesh = engine.CreateAsset<CollisionMesh>();
  mesh->vertices = {{-1.f, 0.f, -1.f}, {1.f, 0.f, -1.f}, {0.f, 0.f, 1.f}};
  // These indices are valid, so the expected warning is about the mesh being under a Rigidbody,
  // not about its data.
  mesh->triangles = {0, 2, 1};
  Ground();
  Rigidbody* rb = BodyBox("Cart", {0.f, 2.f, 0.f}, Vec3(0.5f));
  GameObject* deck = GameObject::Create("Deck", rb->transform());
  deck->AddComponent<MeshCollider>()->sharedMesh = mesh;
  int warnings = 0;
  auto old = Log::SetSink([&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
  // The fall of 1.75 m takes about 0.6 s, and 60 frames give 1.2 s: time to land and to show that
  // the warning is not repeated each step.
  Run(60);
  Log::SetSink(old);
  EXPECT_EQ(warnings, 1);
  EXPECT_NEAR(rb->transform()->position().y, 0.25f, 0.02f);  // the box part still lands
}
}  // namespace
