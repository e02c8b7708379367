// Props in the shot cycle, on the game tests' scene: the missile breaks each kind of
// prop and ends the combo, the crosshair shows a hit on a prop in the air, no
// slow-motion shot while one flies, the follow camera holds it still, the player is
// killed by it, and the game loop counts hidden villagers once and drops the crates.
#include <gtest/gtest.h>

#include "aiming/ShotFixture.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "props/PropFixture.h"

using namespace proptest;

namespace gametest {
namespace {

struct PropShotTest : ShotScene {
  PropDescription* box = BoxModel({10.f, 10.f, 10.f}, {2.f, 2.f, 2.f});
  PropDescription* ball = BoxModel({10.f, 10.f, 10.f}, {2.f, 2.f, 2.f}, 0.1f, true);
  GameObject* hand = nullptr;

  PropShotTest() {
    // The player's body, as the game scene has it: a kinematic trigger.
    rig->AddComponent<Rigidbody>()->isKinematic = true;
    auto* body = rig->AddComponent<BoxCollider>();
    body->isTrigger = true;
    body->center = {0.f, 1.f, 0.f};
    body->size = {0.8f, 1.8f, 0.8f};
    hand = GameObject::Create("EnemyHand");
  }
  // A prop held and thrown at the player from `at`, slow enough to be shot.
  Throwable* Thrown(const Vec3& at, float speed = 2.f) {
    hand->transform()->SetPosition(at);
    Throwable* t = MakeThrowable(ball, at, speed);
    Run(0.05f);
    t->PickUp(hand);
    t->Throw();
    Run(0.05f);
    return t;
  }
};

// Every prop a missile reaches breaks, and the hit counts for no combo.
TEST_F(PropShotTest, AMissileBreaksEachKindOfPropAndEndsTheCombo) {
  StandingEnemy({8.f, 0.f, 10.f});
  Play();
  {
    SCOPED_TRACE("Destructible");
    Destructible* d = MakeDestructible(box, {0.f, 0.f, 10.f});
    Run(0.05f);
    aim->hitCombo = 2;
    Bullet* b = FireAt(d->transform()->position() + Vec3(0.f, 0.5f, 0.f));
    ASSERT_TRUE(WaitForOutcome(b));
    EXPECT_TRUE(d->IsDestroyed());
    EXPECT_EQ(aim->hitCombo, 0);
    EXPECT_EQ(Bullet::ShotsMissed, 0);
  }
  {
    SCOPED_TRACE("DestructPart");
    Destructible* fence = MakeDestructible(BoxModel({20.f, 2.f, 1.f}, {20.f, 1.f, 1.f}, 1.f), {0.f, 0.f, 14.f},
                                           [](Destructible* x) {
                                             x->partialDestroy = true;
                                             x->partialRadius = 3.f;
                                           });
    Run(0.05f);
    fence->Destruct(false, {-10.f, 1.f, 14.f}, Vec3(0.f), true);
    Run(0.1f);
    ASSERT_TRUE(WaitForMissile());
    aim->hitCombo = 2;
    Bullet* b = FireAt({3.5f, 1.f, 13.5f});
    ASSERT_TRUE(WaitForOutcome(b));
    EXPECT_EQ(aim->hitCombo, 0);
    int loose = 0;
    for (Rigidbody* rb : Pieces(fence)) loose += rb->isKinematic ? 0 : 1;
    EXPECT_GT(loose, 3);
    EXPECT_EQ(Bullet::ShotsMissed, 0);
  }
  {
    SCOPED_TRACE("Throwable in the air");
    ASSERT_TRUE(WaitForMissile());
    Throwable* t = Thrown({0.f, 3.f, 14.f});
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.18f);
    Bullet* b = FireAt(t->transform()->position());
    ASSERT_TRUE(WaitForOutcome(b));
    EXPECT_TRUE(t->IsDestroyed());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(rig->GetComponent<::Player>()->isDead());
  }
}

// While a prop flies, the crosshair shows a hit on it, and a decisive shot at the last
// enemy earns no follow camera.
TEST_F(PropShotTest, APropInTheAirTakesTheHitLookAndHoldsTheSlowMotionShot) {
  GameObject* cameraTemplate = GameObject::CreatePrototype("BulletCamera");
  cameraTemplate->AddComponent<Camera>();
  index->bulletCameraPrefab = cameraTemplate->AddComponent<BulletCamera>();
  Enemy e = StandingEnemy({6.f, 0.f, 10.f});
  Play();
  Throwable* t = Thrown({0.f, 3.f, 22.f}, 1.f);
  AimAt(t->transform()->position());
  Press();
  Run(0.4f);
  ASSERT_NE(aim->crosshair(), nullptr);
  EXPECT_EQ(aim->crosshair()->state(), CrossHairStates::Hit);
  // Turned to the last enemy's head: the shot flies at full speed, with no camera.
  BodyPart* head = e.part(BodyPartType::Head);
  MatchLoaded(head);
  AimAt(Centre(head));
  Run(0.1f);
  Release();
  EXPECT_EQ(FindObjectOfType<BulletCamera>(), nullptr);
  EXPECT_FALSE(Flying().empty());
}

// The follow camera holds props already in the air until it ends; props thrown later fly.
TEST_F(PropShotTest, TheFollowCameraHoldsThrownPropsStillUntilItEnds) {
  Play();
  Throwable* t = Thrown({0.f, 3.f, 40.f}, 5.f);
  GameObject* camTemplate = GameObject::CreatePrototype("BulletCamera");
  camTemplate->AddComponent<Camera>();
  BulletCamera* cam = Instantiate(camTemplate->AddComponent<BulletCamera>());
  Run(0.1f);
  EXPECT_TRUE(t->paused);
  const Vec3 at = t->transform()->position();
  Throwable* later = Thrown({5.f, 3.f, 40.f}, 5.f);
  EXPECT_FALSE(later->paused);
  Run(0.5f);
  EXPECT_EQ(t->transform()->position(), at);
  Ref<BulletCamera> camRef = cam;
  RunUntil(4.f, [&] { return !camRef; });  // no missile: it ends on its own
  EXPECT_FALSE(t->paused);
  Run(0.2f);
  EXPECT_NE(t->transform()->position(), at);
}

// A prop that reaches the player kills it, and the level is lost as a player death.
TEST_F(PropShotTest, APropThatReachesThePlayerLosesTheLevel) {
  StandingEnemy({8.f, 0.f, 10.f});
  Play();
  GameScene* scene = FindObjectOfType<GameScene>();
  killed->Subscribe([scene] { scene->OnPlayerKilled(); });
  Throwable* t = Thrown({0.f, 3.f, 0.f}, 10.f);
  t->throwCurve = FloatCurve::Constant(0.8f);
  RunUntil(12.f, [&] { return failLog.count() > 0; });
  EXPECT_EQ(failLog.count(), 1);
  EXPECT_TRUE(::Player::KilledByEnemy);
  EXPECT_STREQ(scene->outcome(), "lost");
}

// Villagers hidden in props count once, for props shown at the start and for props of
// a later segment; crates drop at the first touch, those of a later segment when it
// is shown; the crate count starts from zero in every scene.
TEST_F(PropShotTest, TheGameLoopCountsHiddenVillagersOnceAndDropsCrates) {
  GameObject::Find("Ground")->layer = Layers::NameToLayer("Ground");
  Crate::CratesShot = 7;
  Level* level = NewLevel(2);
  Enemy a = StandingEnemy({0.f, 0.f, 12.f});
  a.root->transform()->SetParent(SegmentOf(level, 0), true);
  Enemy b = StandingEnemy({3.f, 0.f, 12.f});
  b.root->transform()->SetParent(SegmentOf(level, 1), true);
  Destructible* hut = MakeDestructible(box, {-4.f, 0.f, 12.f}, [](Destructible* d) { d->hiddenVillagers = 2; });
  hut->transform()->SetParent(SegmentOf(level, 0), true);
  Destructible* later = MakeDestructible(box, {4.f, 0.f, 12.f}, [](Destructible* d) { d->hiddenVillagers = 3; });
  later->transform()->SetParent(SegmentOf(level, 1), true);
  Crate* first = MakeCrate(box, {0.f, 8.f, 8.f}, false);
  first->transform()->SetParent(SegmentOf(level, 0), true);
  Crate* second = MakeCrate(box, {2.f, 8.f, 8.f}, false);
  second->transform()->SetParent(SegmentOf(level, 1), true);

  StartScene(2);
  EXPECT_EQ(Crate::CratesShot, 0);
  Run(1.f);
  EXPECT_EQ(Villager::VillagersSpawned, 2);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  Press();
  Release();
  EXPECT_TRUE(first->gameObject()->activeSelf());
  RunUntil(8.f, [&] { return first->landed; });
  EXPECT_TRUE(first->landed);

  a.character->HitPart(a.part(BodyPartType::Head), true);
  for (BodyPart* p : a.parts)
    if (p && !p->IsDestroyed()) p->DestroyPart(false);
  RunUntil(8.f, [&] { return level->segmentIndex() == 1; });
  ASSERT_EQ(level->segmentIndex(), 1);
  Run(0.5f);
  EXPECT_EQ(Villager::VillagersSpawned, 5);
  RunUntil(8.f, [&] { return second->landed; });
  EXPECT_TRUE(second->landed);
  EXPECT_EQ(Villager::VillagersSpawned, 5);
}

}  // namespace
}  // namespace gametest
