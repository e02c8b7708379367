// Supply crates in a real physics scene: the drop under the parachute, the landing on
// the ground only, the count of crates broken, and Go() at the wrong moments.
#include <gtest/gtest.h>

#include "characters/AuthoredFixture.h"
#include "platform/core/Layers.h"
#include "platform/tween/TweenAnimation.h"
#include "props/PropFixture.h"

using namespace proptest;

namespace {

struct CrateTest : chartest::AuthoredScene {
  PropDescription* box = BoxModel({8.f, 8.f, 8.f}, {2.f, 2.f, 2.f});
  CrateTest() {
    Crate::CratesShot = 0;
    GameObject::Find("Ground")->layer = Layers::NameToLayer("Ground");
  }
  static bool Shown(GameObject* g) { return g && g->activeInHierarchy(); }
};

// Hidden until Go(), then it falls under its parachute; a prop on the way is not the
// ground, so it keeps the parachute until it reaches the ground.
TEST_F(CrateTest, AFallingCrateLandsOnTheGroundOnly) {
  GameObject* shelf = GameObject::Create("Shelf");  // not on the ground layer
  shelf->transform()->SetPosition({0.f, 0.2f, 0.f});
  chartest::AddBox(shelf, {2.f, 0.4f, 2.f}, false);
  Crate* c = MakeCrate(box, {0.3f, 6.f, 0.f}, false);
  auto* sway = c->parachute->AddComponent<TweenAnimation>();
  sway->animationType = TweenAnimationType::LocalRotate;
  sway->endValue = {0.f, 0.f, 8.f};
  sway->loops = -1;
  sway->loopType = LoopType::Yoyo;
  Run(0.5f);
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(c->transform()->position().y, 6.f);

  c->Go();
  EXPECT_TRUE(c->gameObject()->activeSelf());
  RunUntil(6.f, [&] { return c->transform()->position().y < 0.5f; });
  Run(0.5f);
  EXPECT_NEAR(c->transform()->position().y, 0.4f, 0.1f);  // resting on the platform
  EXPECT_FALSE(c->landed);
  EXPECT_TRUE(Shown(c->parachute.get()));
  EXPECT_TRUE(sway->IsPlaying());

  Destroy(shelf);
  RunUntil(3.f, [&] { return c->landed; });
  EXPECT_TRUE(c->landed);
  EXPECT_FALSE(Shown(c->parachute.get()));
  EXPECT_FALSE(sway->IsPlaying());
}

// Counted once, whatever broke it: a missile or a neighbour's blast.
TEST_F(CrateTest, ABrokenCrateIsCountedOnce) {
  Crate* shot = MakeCrate(box, {0.f, 0.f, 0.f}, true);
  Crate* nearby = MakeCrate(box, {1.2f, 0.f, 0.f}, true);
  Crate* standing = MakeCrate(box, {6.f, 0.f, 0.f}, true);
  Run(0.2f);
  shot->GetComponent<Destructible>()->Destruct(true, {0.5f, 0.4f, 0.f}, Vec3(0.f), false);
  Run(0.5f);
  EXPECT_TRUE(nearby->GetComponent<Destructible>()->IsDestroyed());
  EXPECT_EQ(Crate::CratesShot, 2);
  EXPECT_TRUE(shot->shotByPlayer && nearby->shotByPlayer);
  EXPECT_FALSE(standing->shotByPlayer);
  Run(1.f);
  EXPECT_EQ(Crate::CratesShot, 2);
}

// A stationary crate stands from the start without its parachute or animation, and
// Go() changes nothing about it.
TEST_F(CrateTest, GoOnAStationaryCrateChangesNothing) {
  Crate* c = MakeCrate(box, {0.f, 0.f, 0.f}, true);
  c->parachute->AddComponent<TweenAnimation>();
  Run(0.3f);
  EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(c->parachute.get()));
  EXPECT_EQ(c->gameObject()->GetComponentInChildren<TweenAnimation>(true), nullptr);
  const Vec3 at = c->transform()->position();
  c->Go();
  Run(0.5f);
  EXPECT_FALSE(Shown(c->parachute.get()));
  EXPECT_NEAR(glm::length(c->transform()->position() - at), 0.f, 0.05f);
  EXPECT_FALSE(c->landed);
}

// A crate of a segment not shown yet gets Go() before its first frame: it drops when
// its segment is shown instead of hiding for good.
TEST_F(CrateTest, GoBeforeTheFirstFrameDropsTheCrateWhenItsSegmentIsShown) {
  GameObject* segment = GameObject::Create("Segment1");
  segment->SetActive(false);
  Crate* c = MakeCrate(box, {0.f, 5.f, 0.f}, false);
  c->transform()->SetParent(segment->transform(), true);
  Run(0.2f);
  c->Go();
  Run(0.2f);
  EXPECT_FALSE(c->started());
  segment->SetActive(true);
  Run(0.1f);
  EXPECT_TRUE(c->gameObject()->activeInHierarchy());
  RunUntil(6.f, [&] { return c->landed; });
  EXPECT_TRUE(c->landed);
}

}  // namespace
