// How an enemy moves: waiting, patrols, points of interest, the player, the drop at
// spawn, taunts and crouching while aimed at. Real navigation surface and agents.
#include "CharacterFixture.h"

namespace chartest {
namespace {

using EnemyMovement = CharacterScene;

// The single post serves both choices: the first sends the enemy there, the second finds nowhere
// new to go and stops it. patrolTargetIndex reads 1 once the first choice is made, so it counts
// choices rather than naming the current slot.
TEST_F(EnemyMovement, SinglePatrolPointIsWalkedToThenHeld) {
  GameObject* post = MakePoint("Post", {8.f, 0.f, 0.f});
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) { en.character->patrolTargets = {post->transform()}; });
  Run(0.5f);
  EXPECT_EQ(e.character->patrolTargetIndex(), 1);
  EXPECT_FLOAT_EQ(e.character->targetPos().x, 8.f);
  // An enemy that never stops uses up the whole 10 s, so the check that took stays below 10 is
  // what proves the stop.
  const float took = RunUntil(10.f, [&] { return e.character->walkSpeed == 0.f; });
  EXPECT_LT(took, 10.f) << "the second choice of the single post stops the enemy";
  // The enemy halts near the post, not on it. From x = 0 to a post at x = 8, a gap under 2.1 means
  // it covered at least 5.9 units.
  EXPECT_LT(FlatDistance(e.root->transform()->position(), post->transform()->position()), 2.1f);
  EXPECT_FLOAT_EQ(e.agent->speed, 0.f);
  // Measuring again after 2 s catches an enemy that drifts away or sets off again.
  Run(2.f);
  EXPECT_LT(FlatDistance(e.root->transform()->position(), post->transform()->position()), 2.1f);
}

TEST_F(EnemyMovement, RouteWithoutLoopIsWalkedOnceThenPointsOfInterest) {
  GameObject* a = MakePoint("A", {6.f, 0.f, 0.f});
  GameObject* b = MakePoint("B", {6.f, 0.f, 6.f});
  GameObject* poi = MakePoint("Well", {-10.f, 0.f, -10.f}, "POI");
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    en.character->patrolTargets = {a->transform(), b->transform()};
    en.character->loopPatrol = false;
  });
  // Both conditions are needed: the index is already 2 while the enemy heads for B at x = 6, and
  // only the point of interest at x = -10 makes the target negative.
  RunUntil(20.f, [&] { return e.character->patrolTargetIndex() == 2 && e.character->targetPos().x < 0.f; });
  EXPECT_EQ(e.character->patrolTargetIndex(), 2);
  EXPECT_FLOAT_EQ(e.character->targetPos().x, poi->transform()->position().x);
  EXPECT_FLOAT_EQ(e.character->targetPos().z, poi->transform()->position().z);
  EXPECT_GT(e.character->walkSpeed, 0.f);
}

TEST_F(EnemyMovement, LoopingRouteStartsAgain) {
  GameObject* a = MakePoint("A", {5.f, 0.f, 0.f});
  GameObject* b = MakePoint("B", {-5.f, 0.f, 0.f});
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    en.character->patrolTargets = {a->transform(), b->transform()};
  });
  // The index keeps counting past the end of the route instead of wrapping: 1 is A, 2 is B, 3 is A
  // again, so the target's x goes 5, -5, 5.
  RunUntil(30.f, [&] { return e.character->patrolTargetIndex() >= 3; });
  ASSERT_GE(e.character->patrolTargetIndex(), 3);
  EXPECT_FLOAT_EQ(e.character->targetPos().x, 5.f) << "third destination is the first point again";
}

TEST_F(EnemyMovement, TargetingThePlayerShowsTheAlertOnlyWhenClose) {
  GameObject* player = MakePoint("Player", {0.f, 0.f, 25.f});
  player->AddComponent<Player>();
  GameObject* alert = nullptr;
  Enemy e = MakeEnemy({0.f, 0.f, -25.f}, TenParts(), [&](Enemy& en) {
    en.character->targetPlayer = true;
    // The alert needs the enemy's root as its parent, so it is created in the setup, and the outer
    // pointer is captured by reference so the checks below can read it.
    alert = GameObject::Create("Alert", en.root->transform());
    en.character->alert = alert;
  });
  Run(1.f);
  EXPECT_TRUE(e.character->isTargetingPlayerNow());
  EXPECT_FALSE(alert->activeSelf()) << "50 units of path left";
  // The alert comes on below 30 units of remaining path. From 50 units at a walk of 3 units/s that
  // takes about 7 s, well inside the limit of 20.
  RunUntil(20.f, [&] { return alert->activeSelf(); });
  EXPECT_TRUE(alert->activeSelf());
  EXPECT_LT(e.agent->remainingDistance(), 30.f);

  // The player moves: the destination follows.
  player->transform()->SetPosition({10.f, 0.f, 10.f});
  // No frame runs between this call and the checks, so the call itself must update both the
  // character's target and the agent's destination.
  e.character->UpdatePlayerPosition();
  EXPECT_FLOAT_EQ(e.character->targetPos().x, 10.f);
  EXPECT_FLOAT_EQ(e.agent->destination().x, 10.f);
}

TEST_F(EnemyMovement, NoPlayerNorPointOfInterestKeepsTheDestination) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) { en.character->targetPlayer = true; });
  Run(1.f);
  EXPECT_FALSE(e.character->isTargetingPlayerNow());
  EXPECT_EQ(e.character->targetPos(), Vec3(0.f));
  // A non-zero time shows that a choice was attempted, so the target is still the origin because
  // nothing was found and not because nothing ran.
  EXPECT_GT(e.character->lastAssignTargetTime, 0.f);
}

TEST_F(EnemyMovement, WaitingEnemyStandsStill) {
  MakePoint("Well", {10.f, 0.f, 0.f}, "POI");
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) { en.character->waiting = true; });
  Run(2.f);
  EXPECT_FLOAT_EQ(e.character->speed(), 0.f);
  EXPECT_FLOAT_EQ(e.agent->speed, 0.f);
  EXPECT_LT(FlatDistance(e.root->transform()->position(), Vec3(0.f)), 0.05f);
  EXPECT_FLOAT_EQ(e.character->targetPos().x, 10.f) << "destinations are still chosen while waiting";
  EXPECT_FLOAT_EQ(e.animator->GetFloat("Speed"), 0.f);

  // Clearing the flag is enough to set the enemy walking towards the target it already holds. Two
  // seconds at 3 units/s allow up to 6 units, so asking for more than 2 leaves room for a slow
  // start.
  e.character->waiting = false;
  Run(2.f);
  EXPECT_FLOAT_EQ(e.animator->GetFloat("Speed"), 3.f);
  EXPECT_GT(e.root->transform()->position().x, 2.f);
}

TEST_F(EnemyMovement, DropAtSpawnHangsWhileWaitingThenLands) {
  MakePoint("Well", {10.f, 0.f, 0.f}, "POI");
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) {
    en.character->spawnY = 100.f;
    en.character->waiting = true;
  });
  Run(1.f);
  EXPECT_TRUE(e.character->waitingToFall());
  EXPECT_TRUE(e.animator->GetBool("Falling"));
  // The hanging height is limited: a spawnY of 100 gives an offset of 12, which is also the height
  // the fall time below is worked out from.
  EXPECT_FLOAT_EQ(e.agent->baseOffset, 12.f);
  EXPECT_EQ(e.character->lastAssignTargetTime, 0.f) << "no destination while the drop is pending";

  e.character->waiting = false;
  // A single frame turns the pending drop into a fall. The two states are separate flags, while
  // the animator's Falling is already true during the wait.
  engine.Frame(kDt);
  EXPECT_FALSE(e.character->waitingToFall());
  EXPECT_TRUE(e.character->falling());
  // 12 units at 7 units/s: about 1.7 s down.
  RunUntil(3.f, [&] { return !e.character->falling(); });
  EXPECT_FALSE(e.character->falling());
  EXPECT_FALSE(e.animator->GetBool("Falling"));
  // The extra second covers the delay between landing and the next choice of destination. The
  // agent's offset must end at startY, which need not be zero.
  Run(1.f);
  EXPECT_NEAR(e.agent->baseOffset, e.character->startY(), 1e-4f);
  EXPECT_GT(e.character->lastAssignTargetTime, 0.f) << "a destination 0.25 s after landing";
}

TEST_F(EnemyMovement, TauntAtStartStopsForSevenSeconds) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) { en.character->tauntAtStart = true; });
  Run(0.7f);
  EXPECT_FLOAT_EQ(e.character->walkSpeed, 0.f);
  // This brings the clock to 6.7 s, just inside the pause, and the next run to 7.7 s, just past
  // it, so the two checks bracket the seven seconds.
  Run(6.f);
  EXPECT_FLOAT_EQ(e.character->walkSpeed, 0.f);
  Run(1.f);
  EXPECT_FLOAT_EQ(e.character->walkSpeed, 3.f);
}

TEST_F(EnemyMovement, RandomTauntsComeEveryTenToSixtySecondsWithoutStopping) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) { en.character->tauntRandomly = true; });
  std::vector<float> taunts;
  bool was = false;
  // The predicate always returns false, so the run lasts the full 100 s and the lambda serves as a
  // probe. Even the slowest timing, 30.2 s and then 60.2 s, puts the second taunt at 90.4 s, so
  // two are certain to be seen.
  RunUntil(100.f, [&] {
    const bool now = e.animator->GetBool("Battlecry");
    // Only the change from false to true is recorded, or a trigger that stays set over several
    // polls would count as several taunts.
    if (now && !was) taunts.push_back(engine.time());
    was = now;
    EXPECT_FLOAT_EQ(e.character->walkSpeed, 3.f);
    return false;
  });
  ASSERT_GE(taunts.size(), 2u);
  EXPECT_GE(taunts[0], 10.f);
  EXPECT_LE(taunts[0], 30.2f);
  for (size_t i = 1; i < taunts.size(); ++i) {
    EXPECT_GE(taunts[i] - taunts[i - 1], 10.f);
    EXPECT_LE(taunts[i] - taunts[i - 1], 60.2f);
  }
}

TEST_F(EnemyMovement, CrouchesWhileAimedAtAndStandsTwoSecondsAfter) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) { en.character->crouchWhenTargeted = true; });
  Run(0.5f);
  // The aim is set on a body part and later cleared on the character, so this also checks that a
  // part passes its targeting on to its owner.
  e.part(BodyPartType::Torso)->SetTargeted(true);
  Run(0.05f);
  EXPECT_FALSE(e.character->crouching()) << "not within the first 0.1 s";
  // The aim has now lasted 0.15 s, past the 0.1 s delay.
  Run(0.1f);
  EXPECT_TRUE(e.character->crouching());
  EXPECT_TRUE(e.animator->GetBool("Crouching"));
  EXPECT_FLOAT_EQ(e.agent->speed, 0.f);

  e.character->SetTargeted(false);
  // Standing up is bracketed the same way: still crouched 1.9 s after the aim leaves, upright at
  // 2.1 s.
  Run(1.9f);
  EXPECT_TRUE(e.character->crouching());
  Run(0.2f);
  EXPECT_FALSE(e.character->crouching());
  EXPECT_FALSE(e.animator->GetBool("Crouching"));
}

TEST_F(EnemyMovement, EnemyThatDoesNotCrouchIgnoresTheAim) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.2f);
  e.character->SetTargeted(true);
  // One second is far beyond the crouch delay, so staying upright comes from crouchWhenTargeted
  // being unset and not from checking too early.
  Run(1.f);
  EXPECT_FALSE(e.character->crouching());
}

TEST_F(EnemyMovement, WalkPauseCrawlsAndSpeedSettersFollowTheStartSpeed) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.1f);
  // A pause slows the enemy to 0.11 instead of stopping it, and the normal speed is back 1.1 s
  // after the call without any further call.
  e.character->WalkPause(1.f);
  Run(0.1f);
  EXPECT_FLOAT_EQ(e.character->speed(), 0.11f);
  Run(1.f);
  EXPECT_FLOAT_EQ(e.character->speed(), 3.f);

  e.character->SetWalkSpeed(5.f);
  EXPECT_FLOAT_EQ(e.character->walkSpeed, 5.f);
  e.character->ResetWalkSpeed();
  EXPECT_FLOAT_EQ(e.character->walkSpeed, 3.f);

  // An enemy authored standing is never set walking.
  Enemy still = MakeEnemy({5.f, 0.f, 5.f}, TenParts(), [](Enemy& en) { en.character->walkSpeed = 0.f; });
  Run(0.1f);
  // With a start speed of zero, SetWalkSpeed changes nothing, and WalkPause must not lift the
  // enemy to the 0.11 crawl either.
  still.character->SetWalkSpeed(5.f);
  EXPECT_FLOAT_EQ(still.character->walkSpeed, 0.f);
  still.character->WalkPause(1.f);
  Run(0.1f);
  EXPECT_FLOAT_EQ(still.character->speed(), 0.f);
}

TEST_F(EnemyMovement, TriggerFiredWhilePendingIsIgnoredAndResetAfterASecond) {
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.1f);
  e.character->SetAnimationTrigger("Battlecry");
  EXPECT_TRUE(e.animator->GetBool("Battlecry"));
  Run(0.5f);
  e.character->SetAnimationTrigger("Battlecry");  // ignored: the first is pending
  // This is 1.05 s after the first fire but only 0.55 s after the second. Had the second call
  // restarted the timer, the trigger would still be set here.
  Run(0.55f);
  EXPECT_FALSE(e.animator->GetBool("Battlecry")) << "reset 1 s after the first fire, not the second";
}

TEST_F(EnemyMovement, EnemyWithoutAgentOrAnimatorStillRuns) {
  GameObject* root = GameObject::Create("Bare");
  // The options switched on here are those that would reach for the agent or the animator, and the
  // direct calls further down do the same, so each path has to cope with having neither.
  auto* c = root->AddComponent<VoxelColorCharacter>();
  c->tauntAtStart = true;
  c->crouchWhenTargeted = true;
  c->spawnY = 10.f;
  Run(1.f);
  c->SetTargeted(true);
  c->UpdatePlayerPosition();
  c->AdjustHeight();
  Run(3.f);
  EXPECT_FALSE(c->isAlive()) << "no parts at all";
  // With no figure under it, the armature origin falls back to the root's own position.
  EXPECT_EQ(c->GetArmatureOrigin(), root->transform()->position());
}

}  // namespace
}  // namespace chartest
