// Missiles on a real scene: what a missile does with the first thing it touches, its
// speed on real time, the time-out on game time, and villagers near a miss.
#include <gtest/gtest.h>

#include "aiming/ShotFixture.h"
#include "characters/ShotTargets.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/services/FeedbackPlayer.h"
#include "props/StaticModel.h"
#include "props/PropFixture.h"

namespace gametest {
namespace {

const Color kRed{1.f, 0.f, 0.f, 1.f};

struct MissileTest : ShotScene {};

// What a missile does with a body part, by the part's colour against the missile's.
struct PartHitCase {
  const char* name;
  float redShift;  // the part's red channel is 1 - redShift; the missile is pure red
  bool rainbow;
  bool indestructible;
  bool destroyed;
};

class PartHitTest : public MissileTest, public ::testing::WithParamInterface<PartHitCase> {};

TEST_P(PartHitTest, ResolvesByColourDistance) {
  const PartHitCase c = GetParam();
  Enemy e = StandingEnemy({0.f, 0.f, 10.f}, {{BodyPartType::Head, 0, c.indestructible},
                                             {BodyPartType::ArmUpperLeft, 1},
                                             {BodyPartType::ArmLowerLeft, 2}});
  Play(2, 12, {kRed, kRed, kRed});
  if (!c.indestructible) {
    ASSERT_EQ(gun()->CurrentColor(), kRed);
  }
  if (c.rainbow) loaded()->IsRainbowMissile = true;
  BodyPart* head = e.part(BodyPartType::Head);
  head->color = {1.f - c.redShift, 0.f, 0.f, 1.f};
  aim->hitCombo = 2;
  Bullet* b = FireAt(Centre(head));
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(WaitForOutcome(b));
  EXPECT_EQ(head->IsDestroyed(), c.destroyed);
  EXPECT_EQ(b->bodyPartHit, c.destroyed);
  EXPECT_EQ(b->isBouncing, !c.destroyed) << "a wrong hit glances off";
  EXPECT_EQ(Bullet::ShotsMissed, c.destroyed ? 0 : 1);
  EXPECT_EQ(aim->hitCombo, c.destroyed ? 3 : 0);
  if (!c.destroyed) {
    // It tumbles through the floor and is gone two seconds later.
    Ref<Bullet> r = b;
    Run(1.5f);
    ASSERT_TRUE(r);
    EXPECT_LT(r->transform()->position().y, 0.f);
    Run(0.6f);
    EXPECT_FALSE(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, PartHitTest,
                         ::testing::Values(PartHitCase{"Same", 0.f, false, false, true},
                                           // (1,0,0) against (0.99,0,0) is about 0.95 apart
                                           PartHitCase{"JustWithin", 0.01f, false, false, true},
                                           // (0.98,0,0) is about 1.9 apart: past the hit threshold of 1
                                           PartHitCase{"JustOutside", 0.02f, false, false, false},
                                           PartHitCase{"CrosshairRangeOnly", 0.03f, false, false, false},
                                           PartHitCase{"Far", 1.f, false, false, false},
                                           PartHitCase{"RainbowAnyColour", 1.f, true, false, true},
                                           PartHitCase{"IndestructibleEvenForRainbow", 0.f, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissileTest, ColourDistancesOfTheTableAreWhereTheyClaim) {
  EXPECT_LT(ColorHelper::CalculateDeltaE(kRed, {0.99f, 0.f, 0.f, 1.f}), 1.0);
  const double justOutside = ColorHelper::CalculateDeltaE(kRed, {0.98f, 0.f, 0.f, 1.f});
  EXPECT_GT(justOutside, 1.0);
  EXPECT_LT(justOutside, 2.0);
  const double mid = ColorHelper::CalculateDeltaE(kRed, {0.97f, 0.f, 0.f, 1.f});
  EXPECT_GT(mid, 1.0);
  EXPECT_LT(mid, 5.0);
}

TEST_F(MissileTest, RainbowMissileSpawnsItsExplosion) {
  GameObject* fx = GameObject::CreatePrototype("RainbowExplosion");
  missileTemplate->GetComponent<Bullet>()->rainbowExplosionPrefab = fx;
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  Play();
  loaded()->IsRainbowMissile = true;
  Bullet* b = FireAt(Centre(e.part(BodyPartType::ArmUpperLeft)));
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(WaitForOutcome(b));
  EXPECT_TRUE(e.part(BodyPartType::ArmUpperLeft)->IsDestroyed());
  bool found = false;
  for (Transform* t : b->transform()->children()) found |= t->gameObject()->name.find("RainbowExplosion") == 0;
  EXPECT_TRUE(found);
}

// A weak spot is matched against its body part's colour. Either way the missile
// bursts on it and the hit counts for the combo; only a match breaks it, and its body
// part follows a moment later.
class WeakSpotHitTest : public MissileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WeakSpotHitTest, BurstsAndCountsWhateverTheColour) {
  const bool matching = GetParam();
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  StandingEnemy({6.f, 0.f, 10.f});
  GameObject* ws = GameObject::Create("WeakSpot");
  ws->transform()->SetPosition({1.5f, 1.6f, 10.f});
  chartest::AddBox(ws, Vec3(0.3f), false);
  auto* spot = ws->AddComponent<WeakSpot>();
  BodyPart* owner = e.part(BodyPartType::ArmUpperLeft);  // blue
  spot->bodyPart = owner;
  Play(2, 12, {kRed});
  if (matching) MatchLoaded(owner);
  aim->hitCombo = 1;
  Bullet* b = FireAt(ws->transform()->position());
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(WaitForOutcome(b));
  EXPECT_FALSE(b->isBouncing);
  EXPECT_EQ(spot->destroyed(), matching);
  EXPECT_EQ(aim->hitCombo, 2);
  EXPECT_EQ(Bullet::ShotsMissed, 0);
  Run(0.3f);
  EXPECT_EQ(owner->IsDestroyed(), matching);
}

INSTANTIATE_TEST_SUITE_P(MatchingOrNot, WeakSpotHitTest, ::testing::Bool());

// A rainbow missile breaks a weak spot whatever its body part's colour.
TEST_F(MissileTest, RainbowMissileBreaksAWeakSpotOfAnotherColour) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  StandingEnemy({6.f, 0.f, 10.f});
  GameObject* ws = GameObject::Create("WeakSpot");
  ws->transform()->SetPosition({1.5f, 1.6f, 10.f});
  chartest::AddBox(ws, Vec3(0.3f), false);
  auto* spot = ws->AddComponent<WeakSpot>();
  BodyPart* owner = e.part(BodyPartType::ArmUpperLeft);  // blue
  spot->bodyPart = owner;
  Play(2, 12, {kRed});
  ASSERT_GT(ColorHelper::CalculateDeltaE(owner->color, gun()->CurrentColor()), 1.0);
  loaded()->IsRainbowMissile = true;
  Bullet* b = FireAt(ws->transform()->position());
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(WaitForOutcome(b));
  EXPECT_TRUE(spot->destroyed());
  Run(0.3f);
  EXPECT_TRUE(owner->IsDestroyed());
}

// A trigger that stops no shot (a villager's box) just in front of a body part: the
// missile passes through the trigger and hits the part behind it, as the aim promised.
class TriggerInFrontTest : public MissileTest, public ::testing::WithParamInterface<float> {};

TEST_P(TriggerInFrontTest, MissileHitsThePartBehindIt) {
  const float size = GetParam();
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  StandingEnemy({6.f, 0.f, 10.f});
  Play();
  BodyPart* head = e.part(BodyPartType::Head);
  MatchLoaded(head);
  GameObject* box = GameObject::Create("VillagerBox");
  // Its back face just in front of the head's box (0.3 wide).
  box->transform()->SetPosition(Centre(head) - Vec3(0.f, 0.f, 0.15f + size * 0.5f + 0.02f));
  chartest::AddTriggerBox(box, Vec3(size));
  RaycastHit aimed;
  ASSERT_TRUE(ShotTargets::Raycast(aimCamera->transform()->position(),
                                   Centre(head) - aimCamera->transform()->position(), aimed, 100.f));
  ASSERT_EQ(aimed.collider->gameObject(), head->gameObject()) << "the aim sees the head";
  Bullet* b = FireAt(Centre(head));
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(WaitForOutcome(b));
  EXPECT_TRUE(head->IsDestroyed());
  EXPECT_TRUE(b->bodyPartHit);
  EXPECT_EQ(Bullet::ShotsMissed, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TriggerInFrontTest, ::testing::Values(0.5f, 1.f));

TEST_F(MissileTest, FliesAtTheGunsSpeedOnRealTime) {
  // Level 1 of the speed stat on a base of 60; slow motion does not slow the missile.
  for (float scale : {1.f, 0.2f}) {
    SCOPED_TRACE(scale);
    if (scale == 1.f) {
      StandingEnemy({20.f, 0.f, 10.f});  // the level stays in play
      Play();
    }
    ASSERT_TRUE(WaitForMissile());
    EXPECT_FLOAT_EQ(gun()->BulletSpeed(), 61.f);
    Bullet* b = FireAt(aimCamera->transform()->position() + Vec3(0.f, 30.f, 100.f));
    ASSERT_NE(b, nullptr);
    Time::SetTimeScale(scale);
    const Vec3 from = b->transform()->position();
    const int frames = 20;
    for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    EXPECT_NEAR(glm::length(b->transform()->position() - from) / (frames * kDt), 61.f, 0.5f);
    Time::SetTimeScale(1.f);
  }
}

TEST_F(MissileTest, TimesOutAfterFourSecondsOfGameTimeAsAMiss) {
  for (float scale : {1.f, 0.5f}) {
    SCOPED_TRACE(scale);
    if (scale == 1.f) {
      StandingEnemy({20.f, 0.f, 10.f});
      Play();
    }
    ASSERT_TRUE(WaitForMissile());
    const int missed = Bullet::ShotsMissed;
    aim->hitCombo = 2;
    Bullet* b = FireAt(aimCamera->transform()->position() + Vec3(0.f, 100.f, 5.f));
    ASSERT_NE(b, nullptr);
    Time::SetTimeScale(scale);
    Ref<Bullet> r = b;
    const float realLimit = 4.f / scale;
    Run(realLimit - 0.1f);
    EXPECT_TRUE(r) << "still flying just before the time-out";
    EXPECT_FALSE(r->hasHitTarget);
    Run(0.2f);
    EXPECT_FALSE(r) << "removed at once when it times out";
    EXPECT_EQ(Bullet::ShotsMissed, missed + 1);
    EXPECT_EQ(aim->hitCombo, 0);
    Time::SetTimeScale(1.f);
  }
}

// A miss lands on the ground; villagers closer than 5 units to the missile die. The
// missile bursts where its probe first touches, up to two frames' travel short of the
// aimed point, so the cases keep clear of the edge.
struct VillagerCase {
  float distance;
  bool dies;
};

class MissNearVillagerTest : public MissileTest, public ::testing::WithParamInterface<VillagerCase> {};

TEST_P(MissNearVillagerTest, KillsOnlyWithinFiveUnits) {
  StandingEnemy({10.f, 0.f, 20.f});
  Level* level = NewLevel(1);
  const Vec3 landing{0.f, 0.f, 5.f};
  GameObject* v = GameObject::Create("Villager", SegmentOf(level, 0));
  v->transform()->SetPosition(landing + Vec3(GetParam().distance, 0.f, 0.f));
  Villager* villager = v->AddComponent<Villager>();
  StartScene(2);
  Press({20.f, 20.f});
  Release({20.f, 20.f});
  ASSERT_TRUE(WaitForMissile());
  villager->paused = true;  // it stays where it was put
  v->transform()->SetPosition(landing + Vec3(GetParam().distance, 0.f, 0.f));
  aim->hitCombo = 2;
  Bullet* b = FireAt(landing);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(WaitForOutcome(b));
  EXPECT_FALSE(b->isBouncing);
  EXPECT_EQ(Bullet::ShotsMissed, 1);
  EXPECT_EQ(aim->hitCombo, 0) << "a miss breaks the combo";
  EXPECT_EQ(villager->dead(), GetParam().dies);
}

INSTANTIATE_TEST_SUITE_P(Distances, MissNearVillagerTest,
                         ::testing::Values(VillagerCase{1.f, true}, VillagerCase{2.5f, true}, VillagerCase{8.f, false}));

// A miss on the ground, far from any villager, breaks the combo.
TEST_F(MissileTest, MissOnTheGroundBreaksTheCombo) {
  StandingEnemy({10.f, 0.f, 20.f});
  Play();
  aim->hitCombo = 2;
  Bullet* b = FireAt({0.f, 0.f, 5.f});
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(WaitForOutcome(b));
  EXPECT_FALSE(b->isBouncing);
  EXPECT_FALSE(b->bodyPartHit);
  EXPECT_EQ(aim->hitCombo, 0);
}

// A missile that hits no part bursts where it ends, on the ground or at its time-out
// in the air, with a puff in its colour that clears after a moment; a hit makes none.
TEST_F(MissileTest, MissBurstsWhereItEndsWithAPuff) {
  GameObject* puffTemplate = GameObject::CreatePrototype("MissPuff");
  auto* emitter = puffTemplate->AddComponent<ParticleEmitter>();
  emitter->emitting = false;
  emitter->burstOnEnable = 20;
  missileTemplate->GetComponent<Bullet>()->missPuffPrefab = puffTemplate;
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  Play();
  auto puffs = [] {
    std::vector<ParticleEmitter*> out;
    for (ParticleEmitter* p : FindObjectsOfType<ParticleEmitter>())
      if (p->gameObject()->name.rfind("MissPuff", 0) == 0) out.push_back(p);
    return out;
  };
  struct Case {
    const char* name;
    Vec3 aim;
  };
  const Vec3 sky = aimCamera->transform()->position() + Vec3(0.f, 100.f, 5.f);
  for (const Case c : {Case{"ground", {0.f, 0.f, 5.f}}, Case{"time-out", sky}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitForMissile());
    Bullet* b = FireAt(c.aim);
    ASSERT_NE(b, nullptr);
    const Color colour = b->color;
    Ref<Bullet> r = b;
    Vec3 last = b->transform()->position();
    RunUntil(5.f, [&] {
      if (r) last = r->transform()->position();
      return !r || r->hasHitTarget || !puffs().empty();
    });
    const std::vector<ParticleEmitter*> found = puffs();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_LT(glm::length(found[0]->transform()->position() - last), 2.f) << "where the missile ended";
    EXPECT_GT(found[0]->particleCount(), 0);
    EXPECT_EQ(Color(found[0]->startColor.r, found[0]->startColor.g, found[0]->startColor.b, 1.f),
              Color(colour.r, colour.g, colour.b, 1.f));
    Run(1.6f);
    EXPECT_TRUE(puffs().empty()) << "the puff clears";
  }
  ASSERT_TRUE(WaitForMissile());
  BodyPart* arm = e.part(BodyPartType::ArmUpperLeft);
  MatchLoaded(arm);
  Bullet* hit = FireAt(Centre(arm));
  ASSERT_NE(hit, nullptr);
  ASSERT_TRUE(WaitForOutcome(hit));
  Run(0.1f);
  EXPECT_TRUE(puffs().empty()) << "a hit bursts the part, not a miss puff";
}

// Scenery between the gun and a part it matches takes the missile: a miss with its
// puff at the scenery, and the part stays whole.
TEST_F(MissileTest, DressingInTheWayStopsTheMissileAsAMiss) {
  Enemy e = StandingEnemy({0.f, 0.f, 14.f});
  GameObject* wall = GameObject::Create("Wall");
  wall->SetActive(false);
  wall->transform()->SetPosition({0.f, 0.f, 7.f});
  wall->AddComponent<StaticModel>()->model = proptest::BoxModel({60.f, 40.f, 4.f}, {1.f, 1.f, 1.f});
  wall->SetActive(true);
  Play();
  BodyPart* head = e.part(BodyPartType::Head);
  MatchLoaded(head);
  Bullet* b = FireAt(Centre(head));
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(WaitForOutcome(b));
  EXPECT_FALSE(head->IsDestroyed());
  EXPECT_FALSE(b->bodyPartHit);
  EXPECT_EQ(Bullet::ShotsMissed, 1);
  const float endZ = b->transform()->position().z;
  EXPECT_LT(endZ, 7.f) << "it ended at the wall";
  EXPECT_GT(endZ, 4.f) << "it ended at the wall";
}

// Fired at the very point where it stands, a missile has no direction to fly in; it
// stays put and ends by its time-out.
TEST_F(MissileTest, MissileAimedAtItsOwnPositionTimesOut) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  Ref<Bullet> b = loaded();
  gun()->Shoot(b->transform()->position(), nullptr, false);
  ASSERT_TRUE(b && b->IsShot());
  Run(3.9f);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->hasHitTarget);
  Run(0.2f);
  EXPECT_FALSE(b);
  EXPECT_EQ(Bullet::ShotsMissed, 1);
}

TEST_F(MissileTest, ShotCountersFollowEachOutcome) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  StandingEnemy({6.f, 0.f, 10.f});
  Play();
  BodyPart* arm = e.part(BodyPartType::ArmUpperLeft);
  MatchLoaded(arm);
  Bullet* hit = FireAt(Centre(arm));
  ASSERT_NE(hit, nullptr);
  ASSERT_TRUE(WaitForOutcome(hit));
  ASSERT_TRUE(WaitForMissile());
  Bullet* miss = FireAt({0.f, 0.f, 0.f});
  ASSERT_NE(miss, nullptr);
  ASSERT_TRUE(WaitForOutcome(miss));
  EXPECT_EQ(Bullet::ShotsFired, 2);
  EXPECT_EQ(Bullet::ShotsMissed, 1);
}

// Where a missile strikes, the player sees which way it went: a hit's flash in the
// colour of the part it burst, a wrong hit's chips in the missile's own colour (and the
// other sequence stays quiet). The hit is a rainbow missile's, which bursts a part of
// any colour, so the two colours differ.
TEST_F(MissileTest, AnImpactShowsThePartsColourOnAHitAndTheMissilesOnAWrongHit) {
  auto sequence = [this](const char* name) {
    GameObject* g = GameObject::CreatePrototype(name, missileTemplate->transform());
    auto* player = g->AddComponent<FeedbackPlayer>();
    auto* e = g->AddComponent<ParticleEmitter>();
    e->emitting = false;
    FeedbackStep s;
    s.type = FeedbackType::ParticleBurst;
    s.count = 6;
    s.tinted = true;
    player->feedbacks.push_back(s);
    return player;
  };
  Bullet* proto = missileTemplate->GetComponent<Bullet>();
  proto->hitFeedback = sequence("HitFeedback");
  proto->wrongHitFeedback = sequence("WrongHitFeedback");
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  Play();
  struct Case {
    const char* name;
    BodyPartType part;
    bool match;
  };
  for (const Case c : {Case{"hit", BodyPartType::ArmUpperLeft, true}, Case{"wrong hit", BodyPartType::Head, false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitForMissile());
    BodyPart* part = e.part(c.part);
    const Color missile = gun()->CurrentColor();
    if (c.match) loaded()->IsRainbowMissile = true;
    part->color = Color(1.f - missile.r, 1.f - missile.g, 1.f - missile.b, 1.f);
    const Color partColour = part->color;
    Bullet* b = FireAt(Centre(part));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(WaitForOutcome(b));
    ASSERT_EQ(b->bodyPartHit, c.match);
    ParticleEmitter* shown = (c.match ? b->hitFeedback : b->wrongHitFeedback)->GetComponent<ParticleEmitter>();
    ParticleEmitter* quiet = (c.match ? b->wrongHitFeedback : b->hitFeedback)->GetComponent<ParticleEmitter>();
    ASSERT_EQ(shown->particleCount(), 6);
    EXPECT_EQ(quiet->particleCount(), 0);
    const Color want = c.match ? partColour : missile;
    const Color got = shown->ColorAt(shown->particles()[0]);
    EXPECT_EQ(Color(got.r, got.g, got.b, 1.f), Color(want.r, want.g, want.b, 1.f));
  }
}

}  // namespace
}  // namespace gametest
