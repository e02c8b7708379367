// Which colour each missile gets, on a real scene: only colours that standing parts
// wear, the level's scripted sequence, the backup colour, the swap, and the rainbow
// missile that the combo earns.
#include <gtest/gtest.h>

#include <set>

#include "aiming/ShotFixture.h"

namespace gametest {
namespace {

const Color kRed{1.f, 0.f, 0.f, 1.f};
const Color kBlue{0.f, 0.f, 1.f, 1.f};
const Color kCyan{0.f, 1.f, 1.f, 1.f};

struct ColorSelectionTest : ShotScene {
  Vec3 Sky() const { return aimCamera->transform()->position() + Vec3(0.f, 100.f, 10.f); }
  bool Rainbow(const Color& c) const { return c == index->rainbowColorCode; }
  static bool Worn(const Color& c, const std::vector<BodyPart*>& parts) {
    for (BodyPart* p : parts)
      if (p->IsCandidateForColor() && p->color == c) return true;
    return false;
  }
};

TEST_F(ColorSelectionTest, ScriptedColoursComeInOrderThenTheScene) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});  // head red, upper arm blue
  Play(2, 12, {kRed, kBlue});
  EXPECT_EQ(gun()->CurrentColor(), kRed);
  EXPECT_EQ(gun()->NextColor(), kBlue);
  EXPECT_EQ(loaded()->color, kRed);
  ASSERT_NE(FireAt(Sky()), nullptr);
  ASSERT_TRUE(WaitForMissile());
  EXPECT_EQ(gun()->CurrentColor(), kBlue);
  EXPECT_EQ(loaded()->color, kBlue);
  // The script is used up: the next colour comes from the scene.
  EXPECT_EQ(gun()->forceColorIndex(), 2);
  std::vector<BodyPart*> parts(e.parts.begin(), e.parts.end());
  std::erase(parts, nullptr);
  EXPECT_TRUE(Worn(gun()->NextColor(), parts));
}

TEST_F(ColorSelectionTest, ScriptedColourNobodyWearsIsReplacedAndStillCounts) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  Play(2, 12, {kCyan, kRed, kBlue});
  std::vector<BodyPart*> parts(e.parts.begin(), e.parts.end());
  std::erase(parts, nullptr);
  EXPECT_NE(gun()->CurrentColor(), kCyan);
  EXPECT_TRUE(Worn(gun()->CurrentColor(), parts));
  EXPECT_EQ(gun()->NextColor(), kRed);
  EXPECT_EQ(gun()->forceColorIndex(), 2);
}

// Many picks over a scene where some parts no longer count: destroyed, about to be
// destroyed, indestructible. Only colours of the parts still standing come out.
TEST_F(ColorSelectionTest, NeverOffersAColourNoStandingPartWears) {
  Enemy a = StandingEnemy({-2.f, 0.f, 10.f}, {{BodyPartType::Head, 0},
                                             {BodyPartType::ArmUpperLeft, 1},
                                             {BodyPartType::ArmLowerLeft, 2},
                                             {BodyPartType::LegUpperLeft, 3, true},
                                             {BodyPartType::LegLowerLeft, 4}});
  [[maybe_unused]] Enemy b = StandingEnemy({2.f, 0.f, 10.f}, {{BodyPartType::Head, 5}, {BodyPartType::ArmUpperLeft, 1}});
  Play();
  a.part(BodyPartType::Head)->DestroyPart(false);           // red gone
  a.part(BodyPartType::ArmLowerLeft)->willBeDestroyedSoon = true;  // green about to go
  // yellow is worn by an indestructible part only
  Run(0.1f);
  const std::set<std::vector<float>> allowed{{0.f, 0.f, 1.f, 1.f}, {1.f, 0.f, 1.f, 1.f}, {0.f, 1.f, 1.f, 1.f}};
  struct Case {
    float rareChance;
    float missiles;
    int enemies;
  };
  for (const Case c : {Case{-1.f, 12.f, 2}, Case{0.3f, 12.f, 2}, Case{0.3f, 1.f, 2}, Case{1.f, 3.f, 1}}) {
    gun()->rareChance = c.rareChance;
    bullets->value = c.missiles;
    gun()->enemiesAlive = c.enemies;
    std::set<std::vector<float>> seen;
    for (int i = 0; i < 300; ++i) {
      const Color col = gun()->ColorFromBodyPartInScene();
      seen.insert({col.r, col.g, col.b, col.a});
    }
    for (const auto& s : seen) EXPECT_TRUE(allowed.count(s)) << c.rareChance << ": " << s[0] << s[1] << s[2];
  }
}

// With one missile left, a vital colour (head, torso, weak spot) whenever there is one.
TEST_F(ColorSelectionTest, LastMissileCarriesAVitalColour) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  Play();
  bullets->value = 1.f;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(gun()->ColorFromBodyPartInScene(), e.part(BodyPartType::Head)->color);
}

// The lean towards vital colours (head, torso, weak spot) in each regime of the
// weighting, over many seeded picks: the level's rare chance with plenty of missiles,
// at least 0.7 with three or fewer, 0.8 on a last enemy whose lower legs are gone, and
// always with fewer missiles than enemies.
TEST_F(ColorSelectionTest, VitalShareFollowsTheMissilesAndEnemiesLeft) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f}, {{BodyPartType::Head, 0},
                                            {BodyPartType::ArmUpperLeft, 1},
                                            {BodyPartType::ArmLowerLeft, 2},
                                            {BodyPartType::LegUpperLeft, 3},
                                            {BodyPartType::LegLowerLeft, 4}});
  Play();
  const Color vital = e.part(BodyPartType::Head)->color;
  struct Case {
    const char* name;
    float missiles;
    int enemies;
    bool lowerLegsGone;
    double vitalShare;
  };
  const Case cases[] = {
      {"plenty of missiles", 12.f, 2, false, 0.3},
      {"three missiles left", 3.f, 2, false, 0.7},
      {"last enemy without lower legs", 12.f, 1, true, 0.8},
      {"fewer missiles than enemies", 2.f, 3, false, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.lowerLegsGone) e.part(BodyPartType::LegLowerLeft)->DestroyPart(false);
    gun()->rareChance = 0.3f;
    bullets->value = c.missiles;
    gun()->enemiesAlive = c.enemies;
    const int picks = 2000;
    int vitalPicks = 0;
    for (int i = 0; i < picks; ++i) vitalPicks += gun()->ColorFromBodyPartInScene() == vital;
    EXPECT_NEAR(double(vitalPicks) / picks, c.vitalShare, 0.05);
  }
}

// A swap hands over a colour a standing part wears: also before any next colour has
// been picked (the gun empty before the first touch), and when the part wearing the
// next colour has gone since it was picked.
TEST_F(ColorSelectionTest, SwapHandsOverAColourAStandingPartWears) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  std::vector<BodyPart*> parts(e.parts.begin(), e.parts.end());
  std::erase(parts, nullptr);
  NewLevel(1)->maxBullets = 12;
  StartScene(2);
  Run(0.1f);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "no colour picked yet" : "next colour's part gone");
    if (round == 1) {
      Press({20.f, 20.f});
      Release({20.f, 20.f});
      ASSERT_NE(FireAt(Sky()), nullptr);
      ASSERT_TRUE(WaitForMissile());  // the colour update after the shot picked a next colour
      ASSERT_TRUE(Worn(gun()->NextColor(), parts));
      for (BodyPart* p : parts)
        if (p->color == gun()->NextColor()) p->DestroyPart(false);
    } else {
      ASSERT_EQ(loaded(), nullptr);
      ASSERT_TRUE(gun()->NextColor().IsUnset());
    }
    gun()->SwitchBullets();
    ASSERT_NE(loaded(), nullptr);
    EXPECT_FALSE(loaded()->color.IsUnset());
    EXPECT_TRUE(Worn(loaded()->color, parts));
    ASSERT_TRUE(WaitForMissile());
  }
}

// A weak spot takes its colour from its body part a moment after it appears; until
// then it offers none, and a pick that would go to it takes a limb's colour.
TEST_F(ColorSelectionTest, WeakSpotCountsOnlyOnceItsColourIsSet) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f}, {{BodyPartType::ArmUpperLeft, 1},
                                            {BodyPartType::ArmLowerLeft, 2},
                                            {BodyPartType::LegLowerLeft, 4}});
  Play();
  GameObject* ws = GameObject::Create("WeakSpot");
  ws->transform()->SetPosition({1.5f, 1.6f, 10.f});
  auto* spot = ws->AddComponent<WeakSpot>();
  spot->bodyPart = e.part(BodyPartType::LegLowerLeft);  // magenta
  bullets->value = 1.f;  // every pick goes to a vital candidate when there is one
  engine.Frame(kDt);
  ASSERT_TRUE(spot->color.IsUnset());
  for (int i = 0; i < 50; ++i) ASSERT_FALSE(gun()->ColorFromBodyPartInScene().IsUnset());
  Run(1.1f);
  ASSERT_EQ(spot->color, e.part(BodyPartType::LegLowerLeft)->color);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(gun()->ColorFromBodyPartInScene(), spot->color);
}

// With no body part left to offer a colour (a weak spot does not count), the level's
// backup colour, or when it has none the last colour handed out.
class BackupColourTest : public ColorSelectionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BackupColourTest, WhenNothingIsLeft) {
  const bool withBackup = GetParam();
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  Level* level = Play();
  if (withBackup) level->backupColor = kCyan;
  GameObject* ws = GameObject::Create("WeakSpot");
  ws->AddComponent<WeakSpot>()->color = kBlue;
  const Color last = gun()->CurrentColor();
  for (BodyPart* p : e.parts)
    if (p) p->DestroyPart(false);
  EXPECT_EQ(gun()->ColorFromBodyPartInScene(), withBackup ? kCyan : last);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, BackupColourTest, ::testing::Bool());

TEST_F(ColorSelectionTest, SwapExchangesTheColoursAndReloads) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play(2, 12, {kRed, kBlue, kRed});
  Ref<Bullet> first = loaded();
  const int starts = reloadStartLog.count();
  gun()->SwitchBullets();
  EXPECT_EQ(gun()->CurrentColor(), kBlue);
  EXPECT_EQ(gun()->NextColor(), kRed);
  Run(0.05f);
  EXPECT_FALSE(first) << "the loaded missile is gone";
  ASSERT_NE(loaded(), nullptr);
  EXPECT_EQ(loaded()->color, kBlue);
  EXPECT_EQ(reloadStartLog.count(), starts + 1);
  // A swap while the reload runs does nothing.
  Bullet* second = loaded();
  gun()->SwitchBullets();
  EXPECT_EQ(gun()->CurrentColor(), kBlue);
  EXPECT_EQ(loaded(), second);
  ASSERT_TRUE(WaitForMissile());
  EXPECT_EQ(loaded(), second);
  EXPECT_EQ(reloadFinishLog.colors.back(), kBlue);
}

// A swap with nothing loaded while the gun may not load again (the budget is spent,
// or the level is lost) changes nothing and loads nothing.
class SwapWithoutReloadTest : public ColorSelectionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SwapWithoutReloadTest, DoesNothing) {
  const bool levelLost = GetParam();
  StandingEnemy({0.f, 0.f, 10.f});
  Level* level = NewLevel(1);
  level->maxBullets = levelLost ? 12 : 1;
  GameScene* scene = StartScene(2);
  Press({20.f, 20.f});
  Release({20.f, 20.f});
  ASSERT_TRUE(WaitForMissile());
  ASSERT_NE(FireAt(Sky()), nullptr);
  if (levelLost) {
    killed->Subscribe([scene] { scene->OnPlayerKilled(); });
    killed->Raise();
    ASSERT_EQ(failLog.count(), 1);
  }
  ASSERT_FALSE(gun()->canReload);
  const Color current = gun()->CurrentColor(), next = gun()->NextColor();
  const int starts = reloadStartLog.count();
  gun()->SwitchBullets();
  EXPECT_EQ(gun()->CurrentColor(), current);
  EXPECT_EQ(gun()->NextColor(), next);
  EXPECT_FALSE(gun()->canReload);
  Run(3.f);
  EXPECT_EQ(loaded(), nullptr);
  EXPECT_EQ(reloadStartLog.count(), starts);
}

INSTANTIATE_TEST_SUITE_P(BudgetSpentOrLevelLost, SwapWithoutReloadTest, ::testing::Bool());

// The combo from real hits: every third correct hit in a row owes one rainbow missile,
// from level index 2 on; on the tutorial levels the combo stays at 0.
class ComboTest : public ColorSelectionTest, public ::testing::WithParamInterface<int> {};

TEST_P(ComboTest, ThirdCorrectHitInARowEarnsARainbowMissile) {
  const int levelIndex = GetParam();
  {
    ShotScene& s = *this;
    Enemy a = s.StandingEnemy({-2.f, 0.f, 10.f});
    Enemy b = s.StandingEnemy({2.f, 0.f, 10.f});
    s.Play(levelIndex);
    for (BodyPart* p : {a.part(BodyPartType::ArmUpperLeft), b.part(BodyPartType::ArmUpperLeft),
                        b.part(BodyPartType::LegUpperLeft)}) {
      ASSERT_TRUE(s.WaitForMissile());
      s.MatchLoaded(p);
      Bullet* m = s.FireAt(ShotScene::Centre(p));
      ASSERT_NE(m, nullptr);
      ASSERT_TRUE(s.WaitForOutcome(m));
      ASSERT_TRUE(p->IsDestroyed());
    }
    const bool earns = levelIndex >= 2;
    EXPECT_EQ(s.aim->hitCombo, earns ? 3 : 0);
    EXPECT_EQ(s.gun()->rainbowBullets, earns ? 1.f : 0.f);
    ASSERT_TRUE(s.WaitForMissile());
    Bullet* next = s.loaded();
    EXPECT_EQ(next->IsRainbowMissile, earns);
    EXPECT_EQ(next->color == index->rainbowColorCode, earns);
    EXPECT_EQ(s.gun()->rainbowBullets, 0.f);
    if (!earns) return;
    // It matches anything: a part whose colour is far from the rainbow code bursts.
    BodyPart* target = a.part(BodyPartType::LegLowerLeft);
    if (target->IsDestroyed()) target = a.part(BodyPartType::Head);
    ASSERT_FALSE(target->IsDestroyed());
    target->color = kBlue;
    Bullet* m = s.FireAt(ShotScene::Centre(target));
    ASSERT_TRUE(s.WaitForOutcome(m));
    EXPECT_TRUE(target->IsDestroyed());
    EXPECT_EQ(s.aim->hitCombo, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(LevelIndex, ComboTest, ::testing::Values(0, 1, 2));

// A swap between a shot and its reload loads a missile at once; the delayed colour
// update that follows gives it the owed rainbow colour, and with the colour it becomes
// a true rainbow missile.
TEST_F(ColorSelectionTest, RainbowColourGivenLateMakesARainbowMissile) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  Play();
  ASSERT_NE(FireAt(Sky()), nullptr);
  gun()->rainbowBullets = 1.f;
  gun()->SwitchBullets();
  ASSERT_NE(loaded(), nullptr);
  EXPECT_FALSE(loaded()->IsRainbowMissile);
  Run(1.2f);  // the post-shot colour update has run
  Bullet* m = loaded();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(Rainbow(m->color));
  EXPECT_TRUE(m->IsRainbowMissile);
  ASSERT_TRUE(WaitForMissile());
  EXPECT_EQ(loaded(), m);
  EXPECT_TRUE(gun()->IsRainbowBullet());
  BodyPart* target = e.part(BodyPartType::ArmLowerLeft);
  target->color = kBlue;
  Bullet* fired = FireAt(Centre(target));
  ASSERT_NE(fired, nullptr);
  ASSERT_TRUE(WaitForOutcome(fired));
  EXPECT_TRUE(target->IsDestroyed());
  EXPECT_FALSE(fired->isBouncing);
}

// The colour queued for the next missile was picked a second after the last update;
// when every part wearing it is gone by the reload, the reload takes a colour that a
// standing part wears instead.
TEST_F(ColorSelectionTest, AReloadNeverLoadsAQueuedColourNobodyWearsAnyMore) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f}, {{BodyPartType::Head, 0},
                                            {BodyPartType::ArmUpperLeft, 1},
                                            {BodyPartType::ArmLowerLeft, 2},
                                            {BodyPartType::LegUpperLeft, 3},
                                            {BodyPartType::LegLowerLeft, 4},
                                            {BodyPartType::ArmUpperRight, 0},
                                            {BodyPartType::ArmLowerRight, 1},
                                            {BodyPartType::LegUpperRight, 2},
                                            {BodyPartType::LegLowerRight, 3}});
  std::vector<BodyPart*> parts(e.parts.begin(), e.parts.end());
  std::erase(parts, nullptr);
  Play(2, 30);
  // Each round takes away every part of the queued colour while leaving the head.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NE(FireAt(Sky()), nullptr);
    ASSERT_TRUE(WaitForMissile());
    const Color queued = gun()->NextColor();
    ASSERT_TRUE(Worn(queued, parts));
    for (BodyPart* p : parts)
      if (p->color == queued && p->bodyPartType != BodyPartType::Head) p->DestroyPart(false);
    if (Worn(queued, parts)) continue;  // the head's colour: still worn, loaded as it is
    ASSERT_NE(FireAt(Sky()), nullptr);
    ASSERT_TRUE(WaitForMissile());
    EXPECT_TRUE(Worn(loaded()->color, parts)) << "a colour nobody wears was loaded";
    EXPECT_TRUE(Worn(gun()->CurrentColor(), parts));
  }
}

// A missile still in flight takes the last parts of the colour the gun is loading: the
// new missile is ready in a colour that still stands.
TEST_F(ColorSelectionTest, AMissileWhoseColourGoesWhileItSlidesInIsReadyInAnother) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f}, {{BodyPartType::Head, 0},
                                            {BodyPartType::ArmUpperLeft, 1},
                                            {BodyPartType::ArmLowerLeft, 2},
                                            {BodyPartType::LegUpperLeft, 3},
                                            {BodyPartType::LegLowerLeft, 4},
                                            {BodyPartType::ArmUpperRight, 1},
                                            {BodyPartType::ArmLowerRight, 2},
                                            {BodyPartType::LegUpperRight, 3},
                                            {BodyPartType::LegLowerRight, 4}});
  std::vector<BodyPart*> parts(e.parts.begin(), e.parts.end());
  std::erase(parts, nullptr);
  const Color head = e.part(BodyPartType::Head)->color;
  Play(2, 30);
  int rounds = 0;
  for (int shot = 0; shot < 12 && rounds < 2; ++shot) {
    ASSERT_NE(FireAt(Sky()), nullptr);
    RunUntil(3.f, [&] { return gun()->reloading(); });
    ASSERT_TRUE(gun()->reloading());
    const Color loading = gun()->CurrentColor();
    if (loading == head || Rainbow(loading) || !Worn(loading, parts)) {
      ASSERT_TRUE(WaitForMissile());
      continue;
    }
    SCOPED_TRACE(rounds);
    ++rounds;
    for (BodyPart* p : parts)
      if (p->color == loading) p->DestroyPart(false);
    ASSERT_TRUE(WaitForMissile());
    EXPECT_TRUE(Worn(loaded()->color, parts)) << "ready in a colour nobody wears";
    EXPECT_EQ(loaded()->color, gun()->CurrentColor());
  }
  EXPECT_EQ(rounds, 2);
}

// The player runs on after clearing a group: the colours picked while the last enemy
// fell, or while nothing stood, are worn by nobody in the next group. Once the next
// group stands, the missile in the gun and the queued one wear its colours.
TEST_F(ColorSelectionTest, TheNextGroupsColoursAreLoadedOnceItStands) {
  Level* level = NewLevel(2);
  level->maxBullets = 20;
  Enemy first = StandingEnemy({0.f, 0.f, 10.f}, {{BodyPartType::Head, 0}, {BodyPartType::ArmUpperLeft, 1}});
  first.root->transform()->SetParent(SegmentOf(level, 0), true);
  Enemy second = StandingEnemy({0.f, 0.f, 30.f}, {{BodyPartType::Head, 2}, {BodyPartType::ArmUpperLeft, 3}});
  second.root->transform()->SetParent(SegmentOf(level, 1), true);
  std::vector<BodyPart*> secondParts(second.parts.begin(), second.parts.end());
  std::erase(secondParts, nullptr);
  StartScene(2);
  Press({20.f, 20.f});
  Release({20.f, 20.f});
  ASSERT_TRUE(WaitForMissile());
  // The last shot at the first group: it falls, and the gun reloads during the run.
  ASSERT_NE(FireAt(Sky()), nullptr);
  first.character->HitPart(first.part(BodyPartType::Head), true);
  for (BodyPart* p : first.parts)
    if (p && !p->IsDestroyed()) p->DestroyPart(false);
  RunUntil(10.f, [&] { return level->segmentIndex() == 1; });
  ASSERT_EQ(level->segmentIndex(), 1);
  RunUntil(10.f, [&] { return second.root->activeInHierarchy() && gun()->HasBulletLoaded(); });
  ASSERT_TRUE(second.root->activeInHierarchy());
  ASSERT_TRUE(gun()->HasBulletLoaded());
  Run(1.5f);  // the second group has been counted
  ASSERT_NE(loaded(), nullptr);
  EXPECT_TRUE(Worn(loaded()->color, secondParts)) << "the missile in the gun wears the first group's colour";
  EXPECT_TRUE(Worn(gun()->CurrentColor(), secondParts));
  EXPECT_TRUE(Worn(gun()->NextColor(), secondParts)) << "the queued colour is the first group's";
  // And the shots that follow keep to the second group's colours.
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(FireAt(Sky()), nullptr);
    ASSERT_TRUE(WaitForMissile());
    EXPECT_TRUE(Worn(loaded()->color, secondParts));
  }
}

}  // namespace
}  // namespace gametest
