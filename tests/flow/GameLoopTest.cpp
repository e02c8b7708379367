// The game scene loop on a real scene: first touch, segments, win, the fail rules and
// the analytics calls.
#include <gtest/gtest.h>

#include "flow/GameFixture.h"
#include "hud/ShotsLeftUI.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"

namespace gametest {
namespace {

struct GameLoopTest : GameScene_ {
  // An enemy that is dead for the loop: every part destroyed at once.
  static void Kill(const Enemy& e) {
    for (BodyPart* p : e.parts)
      if (p && !p->IsDestroyed()) p->DestroyPart(false);
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> out;
    for (const AnalyticsEvent& e : PublisherSdk::Get().events()) {
      std::string s = e.event;
      for (const std::string& t : e.text) s += ":" + t;
      out.push_back(s);
    }
    return out;
  }
};

TEST_F(GameLoopTest, SegmentsAdvanceAndTheLastOneWins) {
  Level* level = NewLevel(3);
  Enemy a = MakeEnemy({0.f, 0.f, 10.f});
  a.root->transform()->SetParent(SegmentOf(level, 0), true);
  Enemy b = MakeEnemy({3.f, 0.f, 10.f});
  b.root->transform()->SetParent(SegmentOf(level, 1), true);
  Enemy c = MakeEnemy({-3.f, 0.f, 10.f});
  c.root->transform()->SetParent(SegmentOf(level, 2), true);
  GameObject* stand = GameObject::Create("Stand", SegmentOf(level, 1));
  stand->AddComponent<PlayerStartPosition>();
  stand->transform()->SetPosition({0.f, 0.f, 0.f});
  GameScene* scene = StartScene(2);
  EXPECT_TRUE(SegmentOf(level, 0)->gameObject()->activeSelf());
  EXPECT_FALSE(SegmentOf(level, 1)->gameObject()->activeSelf());
  Press();
  Release();
  EXPECT_TRUE(scene->firstTouch);

  Kill(a);
  const float killedAt = Time::unscaledTime();
  RunUntil(8.f, [&] { return segmentLog.count() > 0; });
  ASSERT_EQ(segmentLog.count(), 1);
  EXPECT_EQ(level->segmentIndex(), 1);
  EXPECT_TRUE(SegmentOf(level, 1)->gameObject()->activeSelf());
  EXPECT_FALSE(SegmentOf(level, 0)->gameObject()->activeSelf());
  EXPECT_LT(segmentLog.times[0] - killedAt, 5.f + 1.2f);
  // The player runs to the stand of the new segment.
  auto* player = rig->GetComponent<::Player>();
  RunUntil(10.f, [&] { return !player->running(); });
  EXPECT_LT(glm::length(rig->transform()->position() - stand->transform()->position()), 0.05f);
  EXPECT_EQ(winLog.count(), 0);

  Kill(b);
  RunUntil(4.f, [&] { return segmentLog.count() > 1; });
  EXPECT_EQ(level->segmentIndex(), 2);
  Kill(c);
  RunUntil(4.f, [&] { return winLog.count() > 0; });
  ASSERT_EQ(winLog.count(), 1);
  EXPECT_FALSE(scene->isPlaying());
  EXPECT_EQ(manager->LevelIndex, 3);
  EXPECT_EQ(PrefsStore::GetInt("LevelIndex"), 3);
  const std::vector<std::string> names = EventNames();
  const std::vector<std::string> expected{"MainMenuLoaded", "GameplayStarted", "LevelStarted:level3", "LevelCompleted",
                                          "TrackDesignEvent:Levels:BulletsLeft:level3"};
  EXPECT_EQ(names, expected);
}

TEST_F(GameLoopTest, SegmentEventComesOneSecondAfterTheCheck) {
  Level* level = NewLevel(2);
  Enemy a = MakeEnemy({0.f, 0.f, 10.f});
  a.root->transform()->SetParent(SegmentOf(level, 0), true);
  Enemy b = MakeEnemy({0.f, 0.f, 12.f});
  b.root->transform()->SetParent(SegmentOf(level, 1), true);
  GameScene* scene = StartScene(2);
  Kill(a);
  // The check runs when unscaled time passes nextCheckWinTime; the event follows 1 s later.
  RunUntil(7.f, [&] { return level->segmentIndex() == 1; });
  const float checkedAt = Time::unscaledTime();
  RunUntil(3.f, [&] { return segmentLog.count() > 0; });
  ASSERT_EQ(segmentLog.count(), 1);
  EXPECT_NEAR(segmentLog.times[0] - checkedAt, 1.f, 2 * kDt);
  (void)scene;
}

TEST_F(GameLoopTest, TouchOnTheInterfaceDoesNotStartPlay) {
  NewLevel(1);
  MakeEnemy({0.f, 0.f, 10.f});
  GameScene* scene = StartScene(2);
  // An interface button right in front of the interface camera.
  GameObject* button = GameObject::Create("Button");
  button->layer = Layers::NameToLayer("UI");
  uiCamera->transform()->SetRotation(kIdentityQuat);
  button->transform()->SetPosition(uiCamera->transform()->position() + Vec3(0.f, 0.f, 5.f));
  chartest::AddBox(button, Vec3(1.f), false);
  Run(0.1f);  // let physics see the button
  Press({360.f, 640.f});
  Release({360.f, 640.f});
  EXPECT_FALSE(scene->firstTouch);
  EXPECT_EQ(startLog.count(), 0);
  Press({20.f, 20.f});  // well away from the button
  Release({20.f, 20.f});
  EXPECT_TRUE(scene->firstTouch);
  EXPECT_EQ(startLog.count(), 1);
}

TEST_F(GameLoopTest, UnlimitedBudgetHidesTheCounterAndNeverIdlesOut) {
  Level* level = NewLevel(1);
  level->maxBullets = -1;
  MakeEnemy({0.f, 0.f, 10.f});
  GameObject* counter = GameObject::Create("ShotsLeft");
  counter->AddComponent<ShotsLeftUI>()->bulletsLeft = bullets;
  StartScene(2);
  EXPECT_FLOAT_EQ(bullets->value, 9999999.f);
  EXPECT_FALSE(counter->activeSelf());
  Press();
  Release();
  Run(12.f);
  EXPECT_EQ(failLog.count(), 0);
}

TEST_F(GameLoopTest, IdleRuleCountsFromWhenTheMissileIsReady) {
  Level* level = NewLevel(1);
  level->maxBullets = 10;
  MakeEnemy({0.f, 0.f, 10.f});
  StartScene(2);
  Run(1.f);  // unscaled time is well past 3.5 s of "no shot" by now in a long run
  Press();
  Release();
  EXPECT_EQ(failLog.count(), 0) << "the first touch of a small-budget level must not lose it";
  ASSERT_TRUE(WaitForMissile());
  const float readyAt = Time::unscaledTime();
  RunUntil(3.3f, [&] { return failLog.count() > 0; });
  EXPECT_EQ(failLog.count(), 0);
  RunUntil(2.f, [&] { return failLog.count() > 0; });
  ASSERT_EQ(failLog.count(), 1);
  EXPECT_NEAR(failLog.times[0] - readyAt, 3.5f, 0.1f);
}

// With the budget spent nothing can be fired any more: the level is lost 3.5 s after
// the last shot, not when an enemy finally walks up.
TEST_F(GameLoopTest, SpentBudgetLosesTheLevelThreeAndAHalfSecondsAfterTheLastShot) {
  Level* level = NewLevel(1);
  level->maxBullets = 2;
  SolidEnemy({0.f, 0.f, 40.f}, chartest::TenParts()).character->walkSpeed = 0.f;
  StartScene(2);
  Press();
  Release();
  for (int shot = 0; shot < 2; ++shot) {
    ASSERT_TRUE(WaitForMissile());
    AimAt({0.f, 0.f, 6.f});  // the ground: a miss that lands at once
    Tap(0.4f);
  }
  ASSERT_EQ(Bullet::ShotsFired, 2);
  ASSERT_FLOAT_EQ(bullets->value, 0.f);
  const float lastShot = aim->lastShotTime;
  RunUntil(8.f, [&] { return failLog.count() > 0; });
  ASSERT_EQ(failLog.count(), 1);
  EXPECT_NEAR(failLog.times[0] - lastShot, 3.5f, 0.1f);
}

TEST_F(GameLoopTest, PlayerKilledFailsAtOnceAndOnlyOnce) {
  NewLevel(1);
  [[maybe_unused]] Enemy e = MakeEnemy({0.f, 0.f, 10.f});
  GameScene* scene = StartScene(2);
  killed->Subscribe([scene] { scene->OnPlayerKilled(); });
  Press();
  Release();
  killed->Raise();
  EXPECT_EQ(failLog.count(), 1);
  EXPECT_FALSE(scene->isPlaying());
  killed->Raise();
  EXPECT_EQ(failLog.count(), 1);
  EXPECT_FALSE(aim->Gun()->canReload);
}

TEST_F(GameLoopTest, VillagerRuleWaitsForTheAimToBeReleased) {
  Level* level = NewLevel(1);
  Enemy e = MakeEnemy({0.f, 0.f, 25.f});
  GameObject* v = GameObject::Create("Villager", SegmentOf(level, 0));
  v->transform()->SetPosition({5.f, 0.f, 0.f});
  Villager* villager = v->AddComponent<Villager>();
  StartScene(2);
  Run(0.6f);  // the villagers are gathered and counted
  EXPECT_EQ(Villager::VillagersSpawned, 1);
  Press();
  Release();
  ASSERT_TRUE(WaitForMissile());
  AimAt(e.root->transform()->position() + Vec3(0.f, 1.f, 0.f));
  Press();
  villager->Die();
  Run(2.5f);  // checks run while the finger is down
  EXPECT_EQ(failLog.count(), 0);
  // The release fires; once that missile has timed out the next check loses the level.
  Release();
  EXPECT_EQ(Bullet::ShotsFired, 1);
  RunUntil(7.f, [&] { return failLog.count() > 0; });
  EXPECT_EQ(failLog.count(), 1);
}

TEST_F(GameLoopTest, MissileInFlightPostponesTheVillagerFail) {
  Level* level = NewLevel(1);
  [[maybe_unused]] Enemy e = SolidEnemy({0.f, 0.f, 40.f}, chartest::TenParts());
  GameObject* v = GameObject::Create("Villager", SegmentOf(level, 0));
  v->transform()->SetPosition({-20.f, 0.f, 0.f});
  Villager* villager = v->AddComponent<Villager>();
  StartScene(2);
  Run(0.6f);
  Press();
  Release();
  ASSERT_TRUE(WaitForMissile());
  villager->Die();
  // Fire straight up: the missile flies for its whole 4 s time-out.
  AimAt(aimCamera->transform()->position() + Vec3(0.f, 100.f, 1.f));
  Tap(0.4f);
  ASSERT_EQ(Bullet::ShotsFired, 1);
  Run(2.5f);
  EXPECT_EQ(failLog.count(), 0) << "a missile is still flying";
  RunUntil(6.f, [&] { return failLog.count() > 0; });
  EXPECT_EQ(failLog.count(), 1);
}

TEST_F(GameLoopTest, LoadedMissileDoesNotHoldTheFailBack) {
  Level* level = NewLevel(1);
  MakeEnemy({0.f, 0.f, 30.f});
  GameObject* v = GameObject::Create("Villager", SegmentOf(level, 0));
  Villager* villager = v->AddComponent<Villager>();
  StartScene(2);
  Run(0.6f);
  Press();
  Release();
  ASSERT_TRUE(WaitForMissile());
  villager->Die();
  RunUntil(3.f, [&] { return failLog.count() > 0; });
  EXPECT_EQ(failLog.count(), 1);
}

// A missile still in flight when a killed player's world stops holds in the air with
// the world: it does not burst the frozen enemy (whose loose voxels would then hang
// until a restart). Once the world goes on again, as a refill lets it, the missile
// flies on from where it held and the hit plays as usual.
TEST_F(GameLoopTest, AMissileInFlightHoldsWhileTheWorldIsStopped) {
  NewLevel(1);
  Enemy e = SolidEnemy({0.f, 0.f, 25.f}, chartest::TenParts());
  e.character->walkSpeed = 0.f;
  GameScene* scene = StartScene(2);
  killed->Subscribe([scene] { scene->OnPlayerKilled(); });
  Press();
  Release();
  ASSERT_TRUE(WaitForMissile());
  // A slow missile, so that it is still on its way when the world stops.
  PlayerGun* gun = aim->Gun();
  gun->startBulletSpeed = 8.f;
  gun->UpgradeWeaponStatsEvent();
  BodyPart* torso = e.part(BodyPartType::Torso);
  ASSERT_NE(torso, nullptr);
  Bullet* missile = gun->LoadedBullet();
  ASSERT_NE(missile, nullptr);
  missile->SetColor(torso->color);
  AimAt(torso->transform()->position());
  Tap(0.4f);
  ASSERT_EQ(Bullet::ShotsFired, 1);
  ASSERT_TRUE(missile->IsShot());

  killed->Raise();
  Run(1.6f);
  ASSERT_TRUE(Time::worldStopped());
  ASSERT_FALSE(missile->hasHitTarget) << "the missile arrived before the world stopped";
  const Vec3 held = missile->transform()->position();
  Run(4.f);
  EXPECT_EQ(missile->transform()->position(), held) << "the missile flew on in a stopped world";
  EXPECT_FALSE(torso->IsDestroyed()) << "a frozen enemy was burst";

  // The world goes on: the missile flies on from where it held and bursts the part.
  Time::SetWorldStopped(false);
  RunUntil(5.f, [&] { return torso->IsDestroyed(); });
  EXPECT_TRUE(torso->IsDestroyed());
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {
TEST_F(GameLoopTest, AnEarlyFirstTouchDoesNotLeaveVillagersPaused) {
  Level* level = NewLevel(1);
  MakeEnemy({0.f, 0.f, 25.f});
  GameObject* v = GameObject::Create("Villager", SegmentOf(level, 0));
  Villager* villager = v->AddComponent<Villager>();
  GameScene* scene = StartScene(2);
  Press();  // before the villagers are gathered, half a second in
  Release();
  Run(0.7f);
  EXPECT_FALSE(villager->paused);
  EXPECT_EQ(scene->villagerStartCount(), 1);
}
}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

// Villagers that stand and wait to be saved, in the level's first segment.
std::vector<Villager*> StandingVillagers(GameScene_& t, Level* level, int n) {
  std::vector<Villager*> out;
  for (int i = 0; i < n; ++i) {
    GameObject* v = GameObject::Create("Villager" + std::to_string(i), t.SegmentOf(level, 0));
    v->transform()->SetPosition({-6.f + 3.f * float(i), 0.f, 0.f});
    out.push_back(v->AddComponent<Villager>());
  }
  return out;
}

TEST_F(GameLoopTest, TheVillagerRuleLosesOnlyWithTheLastVillager) {
  Level* level = NewLevel(1);
  level->maxBullets = -1;  // no idle rule
  SolidEnemy({0.f, 0.f, 40.f}, chartest::TenParts()).character->walkSpeed = 0.f;
  std::vector<Villager*> villagers = StandingVillagers(*this, level, 2);
  StartScene(2);
  Run(0.6f);
  ASSERT_EQ(Villager::VillagersSpawned, 2);
  Press();
  Release();
  villagers[0]->Die();
  Run(6.f);  // the checks start 5 s into the level: two of them with one villager alive
  EXPECT_EQ(Villager::VillagersKilled, 1);
  EXPECT_EQ(failLog.count(), 0) << "one villager is still alive";
  villagers[1]->Die();
  RunUntil(1.5f, [&] { return failLog.count() > 0; });
  EXPECT_EQ(failLog.count(), 1);
}

TEST_F(GameLoopTest, NoFailWhileEveryEnemyLeftIsAboutToDie) {
  Level* level = NewLevel(1);
  level->maxBullets = -1;
  Enemy e = SolidEnemy({0.f, 0.f, 40.f}, chartest::TenParts());
  e.character->walkSpeed = 0.f;
  std::vector<Villager*> villagers = StandingVillagers(*this, level, 1);
  StartScene(2);
  Run(0.6f);
  Press();
  Release();
  // Every part still standing is already hit and about to go: the level is about to be
  // won, so losing the last villager does not lose it.
  for (BodyPart* p : e.parts)
    if (p) p->willBeDestroyedSoon = true;
  ASSERT_TRUE(e.character->isAlive());
  villagers[0]->Die();
  Run(6.f);  // the checks start 5 s into the level
  EXPECT_EQ(failLog.count(), 0);
  // One part that will not die after all: the next check loses the level.
  e.parts[size_t(BodyPartType::Head)]->willBeDestroyedSoon = false;
  RunUntil(1.5f, [&] { return failLog.count() > 0; });
  EXPECT_EQ(failLog.count(), 1);
}

TEST_F(GameLoopTest, AnAimInProgressIsNotIdleTime) {
  Level* level = NewLevel(1);
  level->maxBullets = 10;
  SolidEnemy({0.f, 0.f, 40.f}, chartest::TenParts()).character->walkSpeed = 0.f;
  StartScene(2);
  Press();
  Release();
  ASSERT_TRUE(WaitForMissile());
  Run(1.f);
  // An aim held for 5 s: the idle rule (3.5 s) does not count it.
  Press();
  Run(5.f);
  EXPECT_EQ(failLog.count(), 0) << "lost while aiming";
  EXPECT_TRUE(aim->IsAiming());
  // A release before the minimum hold ends the aim without a shot; idle time counts
  // again from there.
  Release();
  ASSERT_EQ(Bullet::ShotsFired, 1);  // the long aim fired on release
  ASSERT_TRUE(WaitForMissile());
  const double from = Time::unscaledTime();
  Press();
  engine.Frame(kDt);
  Release();
  EXPECT_EQ(Bullet::ShotsFired, 1);
  RunUntil(5.f, [&] { return failLog.count() > 0; });
  ASSERT_EQ(failLog.count(), 1);
  EXPECT_NEAR(failLog.times[0] - from, 3.5f, 0.15f);
}

TEST_F(GameLoopTest, ALostLevelStopsTheWorldUntilItIsTakenUpAgain) {
  Level* level = NewLevel(1);
  level->maxBullets = 10;
  Enemy e = MakeEnemy({0.f, 0.f, 20.f});  // walks towards the player
  GameScene* scene = StartScene(2);
  Press();
  Release();
  ASSERT_TRUE(RunUntil(8.f, [&] { return failLog.count() > 0; }) < 8.f);
  EXPECT_TRUE(Time::worldStopped());
  const Vec3 at = e.root->transform()->position();
  const double gameTime = Time::time();
  Run(3.f);
  EXPECT_EQ(e.root->transform()->position(), at) << "the enemy walked on under the fail screen";
  EXPECT_EQ(Time::time(), gameTime);
  // Taken up again (a refill): the world goes on.
  EXPECT_TRUE(scene->CanPlayOn());
  scene->ResumePlay();
  EXPECT_FALSE(Time::worldStopped());
  Run(1.f);
  EXPECT_GT(glm::length(e.root->transform()->position() - at), 0.5f);
  EXPECT_GT(Time::time(), gameTime + 0.9);
}

TEST_F(GameLoopTest, ALevelWithAnEnemyAtThePlayerCannotBeTakenUpAgain) {
  Level* level = NewLevel(1);
  level->maxBullets = 10;
  Enemy e = SolidEnemy({0.f, 0.f, 20.f}, chartest::TenParts());
  e.character->walkSpeed = 0.f;
  // The player's body, as the authored player has it.
  auto* body = rig->AddComponent<BoxCollider>();
  body->isTrigger = true;
  body->center = {0.f, 1.f, 0.f};
  body->size = {0.8f, 1.8f, 0.8f};
  GameScene* scene = StartScene(2);
  Press();
  Release();
  RunUntil(8.f, [&] { return failLog.count() > 0; });
  ASSERT_EQ(failLog.count(), 1);
  EXPECT_TRUE(scene->CanPlayOn());
  // The enemy stands in the player (it got there while play was not on).
  e.root->transform()->SetPosition(rig->transform()->position() + Vec3(0.f, 0.f, 0.2f));
  engine.Frame(kDt);
  EXPECT_FALSE(scene->CanPlayOn());
  scene->ResumePlay();
  EXPECT_FALSE(scene->isPlaying()) << "a level that cannot go on was taken up again";
  EXPECT_TRUE(Time::worldStopped());
}

TEST_F(GameLoopTest, AKilledPlayerFallsThenTheWorldStops) {
  NewLevel(1);
  MakeEnemy({0.f, 0.f, 20.f});
  GameScene* scene = StartScene(2);
  killed->Subscribe([scene] { scene->OnPlayerKilled(); });
  Press();
  Release();
  Run(0.5f);
  killed->Raise();
  EXPECT_FALSE(Time::worldStopped()) << "the fall plays first";
  Run(1.6f);
  EXPECT_TRUE(Time::worldStopped());
  EXPECT_FALSE(scene->CanPlayOn());
}

}  // namespace
}  // namespace gametest
