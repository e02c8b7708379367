// Destructible props and their frozen pieces in a real physics scene: trampling,
// blasts that set off neighbours, partial breaks shot down cluster by cluster, coin
// rewards that survive a restart, and piece removal on real time.
#include <gtest/gtest.h>

#include "characters/AuthoredFixture.h"
#include "platform/physics/Collider.h"
#include "props/PropFixture.h"

using namespace proptest;

namespace {

struct DestructibleTest : chartest::AuthoredScene {
  PropDescription* barrel = BoxModel({8.f, 10.f, 8.f}, {2.f, 3.f, 2.f});

  static float FastestPiece(Destructible* d) {
    float v = 0.f;
    for (Rigidbody* rb : Pieces(d)) v = std::max(v, glm::length(rb->velocity()));
    return v;
  }
  static int Kinematic(const std::vector<Rigidbody*>& pieces) {
    int n = 0;
    for (Rigidbody* rb : pieces) n += rb->isKinematic ? 1 : 0;
    return n;
  }
};

TEST_F(DestructibleTest, BreakingSwapsTheLooksAndRemovesTheIntactColliders) {
  Destructible* d = MakeDestructible(barrel, {0.f, 0.f, 0.f});
  Run(0.1f);
  ASSERT_TRUE(d->normalState && d->destroyedState);
  EXPECT_TRUE(d->normalState->activeSelf());
  EXPECT_FALSE(d->destroyedState->activeSelf());
  EXPECT_EQ(Pieces(d).size(), 12u);
  EXPECT_TRUE(chartest::HasEnabledCollider(d->gameObject()));

  d->Destruct(true, {0.f, 0.5f, 1.f}, {0.f, 0.f, -1.f}, false);
  EXPECT_TRUE(d->IsDestroyed());
  EXPECT_FALSE(d->normalState->activeSelf());
  EXPECT_TRUE(d->destroyedState->activeSelf());
  EXPECT_FALSE(chartest::HasEnabledCollider(d->gameObject()));
  // A second break does nothing.
  d->Destruct(true, {0.f, 0.5f, 1.f}, {0.f, 0.f, -1.f}, false);
  EXPECT_TRUE(d->destroyedState->activeSelf());
}

// Trampling asks for no blast: the pieces just fall, unless the prop always explodes.
TEST_F(DestructibleTest, TramplingPushesThePiecesOnlyWhenTheyAlwaysExplode) {
  for (bool always : {false, true}) {
    SCOPED_TRACE(always ? "alwaysExplode" : "plain");
    Destructible* d = MakeDestructible(barrel, {always ? 5.f : -5.f, 0.f, 0.f},
                                       [&](Destructible* x) { x->alwaysExplode = always; });
    Run(0.1f);
    d->Trample(d->transform()->position() + Vec3(0.f, 0.f, -1.5f));
    Run(0.05f);
    if (always)
      EXPECT_GT(FastestPiece(d), 2.f);
    else
      EXPECT_LT(FastestPiece(d), 1.f);
  }
}

// A real enemy walks into a barrel on its way: its body part's trigger touches the
// prop, the enemy stomps, and the stomp's moment of action breaks the prop.
TEST_F(DestructibleTest, AnEnemyWalkingIntoAPropTramplesIt) {
  Destructible* d = MakeDestructible(barrel, {0.f, 0.f, 3.f});
  GameObject* enemy = db->InstantiateTemplate("characters/Grunt.json", Vec3(0.f), kIdentityQuat);
  ASSERT_NE(enemy, nullptr);
  auto* c = enemy->GetComponent<VoxelColorCharacter>();
  MakePoint("Goal", {0.f, 0.f, 8.f}, "POI");
  c->patrolTargets.push_back(GameObject::Find("Goal")->transform());
  RunUntil(12.f, [&] { return d->IsDestroyed(); });
  EXPECT_TRUE(d->IsDestroyed());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// An enemy walks through the authored long fence 11 units from the origin, far from
// its middle: the pieces within the partial radius of where it meets the fence fall,
// the far end hangs frozen, and a barrel at the origin is left alone.
TEST_F(DestructibleTest, AnEnemyTramplesALongFenceWhereItWalksThroughIt) {
  GameObject* fence = db->InstantiateTemplate("props/LongFence.json", Vec3(0.f, 0.f, 11.f), kIdentityQuat);
  GameObject* barrelAtOrigin = db->InstantiateTemplate("props/Barrel.json", Vec3(0.f), kIdentityQuat);
  GameObject* enemy = db->InstantiateTemplate("characters/Grunt.json", Vec3(9.f, 0.f, 16.f),
                                              QuatFromEuler({0.f, 180.f, 0.f}));
  ASSERT_TRUE(fence && barrelAtOrigin && enemy) << (errors.empty() ? "" : errors.front());
  auto* d = fence->GetComponent<Destructible>();
  auto* c = enemy->GetComponent<VoxelColorCharacter>();
  ASSERT_TRUE(d && c);
  MakePoint("Goal", {9.f, 0.f, 4.f}, "POI");
  c->patrolTargets.push_back(GameObject::Find("Goal")->transform());
  RunUntil(15.f, [&] { return d->IsDestroyed(); });
  ASSERT_TRUE(d->IsDestroyed());
  Run(1.f);
  int released = 0, rails = 0, railsDown = 0, frozenFar = 0, near = 0, far = 0;
  for (Rigidbody* rb : Pieces(d)) {
    const Vec3 p = rb->transform()->position();
    if (p.x > 3.f) {
      // Within the radius of the meeting point (x = 9): released. The rails (hung at
      // 0.6 and 1.3) have fallen to the ground; the posts stand where they stood.
      ++near;
      released += rb->isKinematic ? 0 : 1;
      if (p.z > 10.9f) {
        ++rails;
        railsDown += p.y < 0.45f ? 1 : 0;
      }
    } else if (p.x < -3.f) {
      ++far;
      frozenFar += rb->isKinematic ? 1 : 0;
    }
  }
  EXPECT_GT(near, 10);
  EXPECT_EQ(released, near);
  EXPECT_GT(rails, 10);
  EXPECT_EQ(railsDown, rails);
  EXPECT_GT(far, 10);
  EXPECT_EQ(frozenFar, far);
  EXPECT_FALSE(barrelAtOrigin->GetComponent<Destructible>()->IsDestroyed());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A blast sets off a second prop whose collider comes within 1.75 units of the blast
// point, and no prop farther off; the second sets off nothing.
TEST_F(DestructibleTest, ABlastSetsOffNeighboursOneStepDeep) {
  struct Reach {
    float gap;  // from the blast point to the neighbour's collider
    bool setOff;
  };
  const Reach cases[] = {{0.6f, true}, {1.2f, true}, {1.6f, true}, {1.9f, false}, {2.2f, false}};
  float z = -20.f;
  for (const Reach& c : cases) {
    SCOPED_TRACE(c.gap);
    z += 4.f;
    // The barrel is 0.8 across: its collider starts 0.4 short of its centre.
    Destructible* first = MakeDestructible(barrel, {0.f, 0.f, z});
    Destructible* neighbour = MakeDestructible(barrel, {0.5f + c.gap + 0.4f, 0.f, z});
    Run(0.1f);
    first->Destruct(true, {0.5f, 0.5f, z}, Vec3(0.f), false);
    EXPECT_EQ(neighbour->IsDestroyed(), c.setOff);
  }

  // A secondary hit sets off no neighbour, however close.
  Destructible* a = MakeDestructible(barrel, {0.f, 0.f, 10.f});
  Destructible* b = MakeDestructible(barrel, {1.f, 0.f, 10.f});
  Run(0.1f);
  a->Destruct(true, {0.5f, 0.5f, 10.f}, Vec3(0.f), true);
  EXPECT_FALSE(b->IsDestroyed());
}

// The blast pushes every piece away from a point 3 units under the prop's centre: even
// the pieces below the centre fly up and out, none down into the ground.
TEST_F(DestructibleTest, TheBlastLiftsEveryPieceUpAndOut) {
  const Vec3 centre{0.f, 3.f, 20.f};
  Destructible* d = MakeDestructible(BoxModel({8.f, 10.f, 8.f}, {2.f, 3.f, 2.f}, 0.1f, true), centre);
  Run(0.1f);
  d->Destruct(true, centre + Vec3(0.f, 0.f, -0.4f), Vec3(0.f), false);
  Run(0.02f);
  const std::vector<Rigidbody*> pieces = Pieces(d);
  ASSERT_EQ(pieces.size(), 12u);
  int below = 0;
  for (Rigidbody* rb : pieces) {
    const Vec3 p = rb->transform()->position();
    below += p.y < centre.y - 0.1f ? 1 : 0;
    const Vec3 v = rb->velocity();
    ASSERT_GT(glm::length(v), 1.f);
    const Vec3 expected = glm::normalize(p - (centre - Vec3(0.f, 3.f, 0.f)));
    EXPECT_GT(v.y, 0.f) << "a piece at height " << p.y << " was pushed down";
    EXPECT_GT(glm::dot(glm::normalize(v), expected), 0.98f) << "a piece at height " << p.y;
  }
  EXPECT_EQ(below, 4);  // the bottom row lies under the centre
}

// A long prop breaks only within the partial radius of the blast; a shot at a frozen
// piece releases it with the frozen pieces near it, and the rest still hang.
TEST_F(DestructibleTest, APartialBreakIsShotDownClusterByCluster) {
  // 30 units long in 30 blocks of one unit.
  PropDescription* fence = BoxModel({30.f, 2.f, 1.f}, {30.f, 1.f, 1.f}, 1.f);
  Destructible* d = MakeDestructible(fence, {0.f, 0.f, 0.f}, [](Destructible* x) {
    x->partialDestroy = true;
    x->partialRadius = 10.f;
  });
  Run(0.1f);
  d->Destruct(true, {-15.f, 1.f, 0.f}, Vec3(0.f), false);
  Run(0.05f);
  const std::vector<Rigidbody*> pieces = Pieces(d);
  int released = 0, frozen = 0;
  for (Rigidbody* rb : pieces) {
    const float dist = glm::length(rb->transform()->position() - Vec3(-15.f, 1.f, 0.f));
    if (dist < 10.f) {
      ++released;
      EXPECT_FALSE(rb->isKinematic);
      EXPECT_EQ(rb->GetComponent<DestructPart>(), nullptr);
    } else {
      ++frozen;
      EXPECT_TRUE(rb->isKinematic);
      EXPECT_NE(rb->GetComponent<DestructPart>(), nullptr);
    }
  }
  EXPECT_EQ(released, 10);
  EXPECT_EQ(frozen, 20);

  // A missile on the frozen piece at x = 0.5 takes those within 10 units with it.
  Rigidbody* hit = nullptr;
  for (Rigidbody* rb : pieces)
    if (std::abs(rb->transform()->position().x - 0.5f) < 0.01f) hit = rb;
  ASSERT_NE(hit, nullptr);
  Run(0.05f);
  const float y0 = hit->transform()->position().y;
  hit->GetComponent<DestructPart>()->Destruct(true, hit->transform()->position(), {0.f, 0.f, -1.f});
  Run(0.5f);
  int stillFrozen = 0;
  for (Rigidbody* rb : Pieces(d)) {
    if (rb->transform()->position().x > 11.f) {
      EXPECT_TRUE(rb->isKinematic);
      ++stillFrozen;
    }
  }
  EXPECT_EQ(stillFrozen, 4);  // x = 11.5 ... 14.5
  EXPECT_NE(hit->transform()->position().y, y0);
  EXPECT_EQ(Kinematic(Pieces(d)), 4);
}

// A frozen piece whose body was removed still releases its neighbours.
TEST_F(DestructibleTest, AFrozenPieceWithoutItsBodyStillReleasesItsNeighbours) {
  PropDescription* fence = BoxModel({10.f, 2.f, 1.f}, {10.f, 1.f, 1.f}, 1.f);
  Destructible* d = MakeDestructible(fence, {0.f, 0.f, 0.f}, [](Destructible* x) {
    x->partialDestroy = true;
    x->partialRadius = 2.f;
  });
  Run(0.1f);
  d->Destruct(false, {-5.f, 1.f, 0.f}, Vec3(0.f), false);
  Run(0.05f);
  Rigidbody* middle = nullptr;
  for (Rigidbody* rb : Pieces(d))
    if (std::abs(rb->transform()->position().x - 0.5f) < 0.01f) middle = rb;
  ASSERT_NE(middle, nullptr);
  DestructPart* part = middle->GetComponent<DestructPart>();
  ASSERT_NE(part, nullptr);
  Destroy(middle);
  Run(0.05f);
  part->Destruct(true, {0.5f, 1.f, 0.f}, Vec3(0.f));
  Run(0.1f);
  int loose = 0;
  for (Rigidbody* rb : Pieces(d)) loose += rb->isKinematic ? 0 : 1;
  EXPECT_EQ(loose, 6);  // the two released at the first break and the four around the bodiless one
}

// The released pieces go 5 to 5.8 s of real time after the break, slow motion or not.
TEST_F(DestructibleTest, ReleasedPiecesAreRemovedOnRealTime) {
  Destructible* d = MakeDestructible(barrel, {0.f, 0.f, 0.f});
  Run(0.1f);
  Time::SetTimeScale(0.18f);
  d->Destruct(true, {0.f, 0.5f, 0.f}, Vec3(0.f), false);
  Run(4.9f);
  EXPECT_EQ(Pieces(d).size(), 12u);
  Run(1.f);
  EXPECT_EQ(Pieces(d).size(), 0u);
  Time::SetTimeScale(1.f);
}

}  // namespace
