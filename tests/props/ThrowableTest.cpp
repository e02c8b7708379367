// Throwables in a real physics scene: the throw's slow motion and its limits, a shot
// that ends the flight, the follow camera's pause, dropping, a throw that misses, and
// the unsafe calls a throw can meet.
#include <gtest/gtest.h>

#include "characters/AuthoredFixture.h"
#include "flow/Player.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/EventChannel.h"
#include "props/PropFixture.h"

using namespace proptest;

namespace {

struct ThrowableTest : chartest::AuthoredScene {
  PropDescription* rock = BoxModel({4.f, 4.f, 4.f}, {2.f, 2.f, 2.f}, 0.1f, true);
  GameObject* player = nullptr;
  GameObject* hand = nullptr;
  ObjectEventChannel* thrown = nullptr;
  std::vector<GameObject*> raised;

  ThrowableTest() {
    player = GameObject::Create("Player");
    player->SetActive(false);
    player->AddComponent<Player>();
    auto* body = player->AddComponent<Rigidbody>();
    body->isKinematic = true;
    auto* box = player->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->center = {0.f, 1.f, 0.f};
    box->size = {0.8f, 1.8f, 0.8f};
    player->SetActive(true);
    hand = GameObject::Create("Hand");
    thrown = engine.CreateAsset<ObjectEventChannel>();
    thrown->Subscribe([this](GameObject* g) { raised.push_back(g); });
  }

  // A prop held at `at` and thrown at the player standing at the origin.
  // The lift (below a tenth of the speed, or the prop never arrives) brings the
  // prop down onto the player from above.
  Throwable* ThrowFrom(const Vec3& at, float speed = 10.f, float lift = 0.8f) {
    hand->transform()->SetPosition(at);
    Throwable* t = MakeThrowable(rock, at, speed);
    t->thrownEvent = thrown;
    t->throwCurve = FloatCurve::Constant(lift);
    Run(0.05f);
    t->PickUp(hand);
    t->Throw();
    return t;
  }
  float DistanceToAim(Throwable* t) const { return glm::length(t->transform()->position() - t->aimPoint()); }
};

// From beyond 28 units the prop flies at normal speed; within 28 the world slows to
// 0.18 and the channel carries the prop; after 6 s of real time it is 1 again while
// the prop is still in the air.
TEST_F(ThrowableTest, SlowMotionBeginsWithin28UnitsAndEndsAfterSixSeconds) {
  Throwable* t = ThrowFrom({0.f, 2.f, 40.f}, 6.f, 0.3f);
  EXPECT_TRUE(t->IsThrown());
  EXPECT_EQ(t->aimPoint(), Vec3(0.f, -2.f, 0.f));
  RunUntil(5.f, [&] { return DistanceToAim(t) < 28.5f; });
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(raised.empty());
  RunUntil(1.f, [&] { return t->slowMoStarted(); });
  EXPECT_LT(DistanceToAim(t), 28.f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.18f);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0], t->gameObject());
  // Another writer cannot undo it while the prop flies.
  Time::SetTimeScale(0.5f);
  Run(5.8f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.18f);
  Run(0.3f);
  EXPECT_TRUE(t->IsThrown());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_EQ(raised.size(), 1u);
}

// A shot restores the time scale at once and stops the flight.
TEST_F(ThrowableTest, AShotBreaksThePropInTheAirAndRestoresTime) {
  Throwable* t = ThrowFrom({0.f, 2.f, 20.f});
  Run(0.2f);
  ASSERT_FLOAT_EQ(Time::timeScale(), 0.18f);
  t->Destruct(true, t->transform()->position(), {0.f, 0.f, 1.f}, false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(t->IsThrown());
  EXPECT_TRUE(t->IsDestroyed());
  const Vec3 at = t->transform()->position();
  Run(0.5f);
  EXPECT_EQ(t->transform()->position(), at);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(Player::KilledByEnemy);
}

// Paused by the follow camera, the prop hangs still and leaves the time scale alone.
TEST_F(ThrowableTest, APausedPropNeitherMovesNorTouchesTheTimeScale) {
  Throwable* t = ThrowFrom({0.f, 2.f, 40.f});
  t->paused = true;
  const Vec3 at = t->transform()->position();
  Time::SetTimeScale(0.2f);
  Run(2.f);
  EXPECT_EQ(t->transform()->position(), at);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
  EXPECT_TRUE(raised.empty());
  t->paused = false;
  Run(0.5f);
  EXPECT_NE(t->transform()->position(), at);
}

// Reaching the player kills it; reaching the aim point after the player has left
// ends the throw: the time scale is free again, and the prop, whose aim point lies 2
// units under the ground, is set down on the ground and comes to rest there.
TEST_F(ThrowableTest, AThrowKillsThePlayerOrEndsAtItsAimPoint) {
  Throwable* t = ThrowFrom({0.f, 2.f, 10.f});
  // The last 28 units in slow motion: about 6 s of real time.
  RunUntil(12.f, [] { return Player::KilledByEnemy; });
  EXPECT_TRUE(Player::KilledByEnemy);
  EXPECT_TRUE(player->GetComponent<Player>()->isDead());

  // Thrown at the player, who then runs on.
  Throwable* late = ThrowFrom({30.f, 2.f, 10.f});
  player->transform()->SetPosition({-20.f, 0.f, -20.f});
  RunUntil(15.f, [&] { return !late->IsThrown(); });
  EXPECT_FALSE(late->IsThrown());
  EXPECT_FALSE(late->IsPickedUp());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  Time::SetTimeScale(0.4f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
  Time::SetTimeScale(1.f);
  EXPECT_FALSE(late->GetComponent<Rigidbody>()->isKinematic);
  Run(3.f);
  // The rock is 0.4 units across; the ground's top is at 0.
  EXPECT_NEAR(late->transform()->position().y, 0.2f, 0.05f);
  EXPECT_LT(glm::length(late->GetComponent<Rigidbody>()->velocity()), 0.05f);
  (void)t;
}

// A throw that ends over nothing (no ground under its aim point) removes the prop
// instead of letting it fall for ever.
TEST_F(ThrowableTest, AThrowEndingOverNothingRemovesTheProp) {
  player->transform()->SetPosition({100.f, 0.f, 100.f});  // beyond the ground's edge
  Throwable* t = ThrowFrom({100.f, 2.f, 106.f}, 10.f, 0.3f);
  Ref<GameObject> rock = t->gameObject();
  player->transform()->SetPosition({-20.f, 0.f, -20.f});
  RunUntil(15.f, [&] { return !rock; });
  EXPECT_FALSE(rock);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_FALSE(Player::KilledByEnemy);
}

// A dropped prop falls under gravity and remembers it was picked up.
TEST_F(ThrowableTest, ADroppedPropFallsAndStaysMarkedAsPickedUp) {
  hand->transform()->SetPosition({3.f, 3.f, 3.f});
  Throwable* t = MakeThrowable(rock, {0.f, 0.2f, 0.f});
  Run(0.1f);
  t->PickUp(hand);
  EXPECT_EQ(t->transform()->parent(), hand->transform());
  EXPECT_EQ(t->transform()->position(), Vec3(3.f, 3.f, 3.f));
  EXPECT_TRUE(t->GetComponent<Rigidbody>()->isKinematic);
  Run(0.5f);
  EXPECT_EQ(t->transform()->position(), Vec3(3.f, 3.f, 3.f));
  t->Drop();
  Run(0.4f);
  EXPECT_LT(t->transform()->position().y, 2.5f);
  EXPECT_FALSE(t->IsPickedUp());
  EXPECT_TRUE(t->HasBeenBickedUp);
  EXPECT_EQ(t->transform()->parent(), nullptr);
}

// What a throw can meet that must not go wrong.
TEST_F(ThrowableTest, UnsafeCallsAreHandled) {
  {
    SCOPED_TRACE("a pick-up onto a holder that is gone");
    GameObject* gone = GameObject::Create("GoneHand");
    Throwable* t = MakeThrowable(rock, {5.f, 0.2f, 5.f});
    Run(0.1f);
    Destroy(gone);
    t->PickUp(gone);  // marked for destruction this frame
    EXPECT_FALSE(t->IsPickedUp());
    t->PickUp(nullptr);
    EXPECT_FALSE(t->IsPickedUp());
    EXPECT_EQ(t->transform()->parent(), nullptr);
    Run(0.1f);
  }
  {
    SCOPED_TRACE("broken by a neighbour's blast in the frame it is thrown");
    Throwable* t = ThrowFrom({0.f, 2.f, 20.f});
    Destructible* barrel = MakeDestructible(rock, {0.f, 0.f, 19.f});
    Run(0.05f);
    hand->transform()->SetPosition({0.f, 2.f, 20.f});
    Throwable* u = MakeThrowable(rock, {0.f, 2.f, 20.f});
    Run(0.05f);
    u->PickUp(hand);
    u->Throw();
    barrel->Destruct(true, u->transform()->position(), Vec3(0.f), false);
    EXPECT_TRUE(u->IsDestroyed());
    EXPECT_FALSE(u->IsThrown());
    u->Throw();
    EXPECT_FALSE(u->IsThrown());
    t->Destruct(true, t->transform()->position(), Vec3(0.f), false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  }
  {
    SCOPED_TRACE("a throw with no player in the scene");
    Destroy(player);
    Run(0.05f);
    hand->transform()->SetPosition({-5.f, 2.f, 5.f});
    Throwable* t = MakeThrowable(rock, {-5.f, 2.f, 5.f});
    Run(0.05f);
    t->PickUp(hand);
    t->Throw();
    EXPECT_FALSE(t->IsThrown());
    EXPECT_FALSE(t->IsPickedUp());
    Run(0.5f);
    EXPECT_LT(t->transform()->position().y, 1.5f);
  }
}

}  // namespace

namespace {

// The authored thrower walking towards the player meets the authored rock on its way:
// its throw picks the rock up into its right hand and lets it fly at the player; a
// second thrower that loses its throwing arm while holding the rock drops it.
TEST_F(ThrowableTest, AnAuthoredThrowerPicksUpThrowsAndDropsWhenItCannotHold) {
  for (bool loseArm : {false, true}) {
    SCOPED_TRACE(loseArm ? "arm lost" : "thrown");
    const float x = loseArm ? 8.f : -8.f;
    GameObject* rockObject = db->InstantiateTemplate("props/ThrowRock.json", Vec3(x * 14.f / 18.f, 0.3f, 14.f), kIdentityQuat);  // on its way
    GameObject* enemy =
        db->InstantiateTemplate("characters/Thrower.json", Vec3(x, 0.f, 18.f), QuatFromEuler({0.f, 180.f, 0.f}));
    ASSERT_TRUE(rockObject && enemy) << (errors.empty() ? "" : errors.front());
    auto* rockProp = rockObject->GetComponent<Throwable>();
    auto* thrower = enemy->GetComponent<VoxelColorCharacter>();
    ASSERT_TRUE(rockProp && thrower);
    RunUntil(15.f, [&] { return rockProp->IsPickedUp(); });
    ASSERT_TRUE(rockProp->IsPickedUp());
    EXPECT_TRUE(rockProp->HasBeenBickedUp);
    EXPECT_EQ(rockProp->transform()->parent(), thrower->rightHandHoldContainer.get());
    if (!loseArm) {
      RunUntil(3.f, [&] { return rockProp->IsThrown(); });
      EXPECT_TRUE(rockProp->IsThrown());
      EXPECT_EQ(rockProp->transform()->parent(), nullptr);
      rockProp->Destruct(true, rockProp->transform()->position(), Vec3(0.f), false);
      // Only one prop a scene is ever taken up: clear this one away for the next case.
      Destroy(rockObject);
      Destroy(enemy);
      Run(0.1f);
      continue;
    }
    for (const Ref<BodyPart>& p : thrower->bodyParts())
      if (p && p->bodyPartType == BodyPartType::ArmUpperRight) thrower->HitPart(p.get(), true);
    Run(0.2f);
    EXPECT_FALSE(rockProp->IsPickedUp());
    EXPECT_FALSE(rockProp->IsThrown());
    EXPECT_TRUE(rockProp->HasBeenBickedUp);
    // Let go: a physics body again, fallen out of the hand onto the ground.
    EXPECT_EQ(rockProp->transform()->parent(), nullptr);
    EXPECT_FALSE(rockProp->GetComponent<Rigidbody>()->isKinematic);
    Run(0.5f);
    EXPECT_LT(rockProp->transform()->position().y, 0.4f);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
