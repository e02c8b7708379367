// The slow-motion follow camera on a real scene: which shots earn it, which missile it
// rides, the time scale it writes, and how it ends, also when its missile is gone.
#include <gtest/gtest.h>

#include "aiming/ShotFixture.h"

namespace gametest {
namespace {

struct BulletCameraTest : ShotScene {
  GameObject* cameraTemplate = nullptr;

  BulletCameraTest() {
    cameraTemplate = GameObject::CreatePrototype("BulletCamera");
    cameraTemplate->AddComponent<Camera>();
    index->bulletCameraPrefab = cameraTemplate->AddComponent<BulletCamera>();
  }
  Vec3 Sky() const { return aimCamera->transform()->position() + Vec3(0.f, 100.f, 10.f); }
  BulletCamera* FollowCamera() const { return FindObjectOfType<BulletCamera>(); }
  // A follow camera made the way the aim controller makes it, riding `target`.
  BulletCamera* NewFollowCamera(Bullet* target, float hitTime) {
    BulletCamera* cam = Instantiate(index->bulletCameraPrefab.get());
    cam->target = target;
    cam->hitTime = hitTime;
    return cam;
  }
};

// Which correct hits start slow motion: only against the last enemy, from level
// index 2, on a head or torso from farther than 3 units, on a weak spot, or on an enemy
// down to its last three shootable parts; never on a wrong colour or an enemy that
// refuses it.
struct SlowMoCase {
  const char* name;
  int levelIndex;
  bool secondEnemy;
  BodyPartType part;
  bool matching;
  bool disableSlowMoHits;
  int partsLeft;  // shootable parts of the enemy when shot
  bool slowMo;
};

class SlowMoDecisionTest : public BulletCameraTest, public ::testing::WithParamInterface<SlowMoCase> {};

TEST_P(SlowMoDecisionTest, DecidesTheFollowCamera) {
  const SlowMoCase c = GetParam();
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  if (c.secondEnemy) StandingEnemy({6.f, 0.f, 10.f});
  e.character->disableSlowMoHits = c.disableSlowMoHits;
  Play(c.levelIndex);
  // Thin the enemy out without touching the part to be shot.
  int left = 5;
  for (BodyPart* p : e.parts)
    if (p && left > c.partsLeft && p->bodyPartType != c.part) {
      p->DestroyPart(false);
      --left;
    }
  ASSERT_EQ(e.character->getNumShootableParts(), c.partsLeft);
  BodyPart* target = e.part(c.part);
  if (c.matching)
    MatchLoaded(target);
  else
    target->color = gun()->CurrentColor() == Color(0.f, 0.f, 1.f, 1.f) ? Color(1.f, 0.f, 0.f, 1.f) : Color(0.f, 0.f, 1.f, 1.f);
  Bullet* b = FireAt(Centre(target));
  ASSERT_NE(b, nullptr);
  BulletCamera* cam = FollowCamera();
  EXPECT_EQ(cam != nullptr, c.slowMo);
  EXPECT_FLOAT_EQ(b->speed(), c.slowMo ? 30.5f : 61.f) << "a slow-motion shot flies at half speed";
  if (cam) {
    EXPECT_EQ(cam->target.get(), b);
    const float D = glm::length(aim->transform()->position() - Centre(target));
    EXPECT_NEAR(cam->hitTime, D / 30.5f, 0.02f);
  }
  // Whatever marker the shot needed goes with the missile.
  Ref<Bullet> missile = b;
  Ref<Transform> part = target->transform();
  RunUntil(8.f, [&] { return !missile; });
  ASSERT_FALSE(missile);
  engine.Frame(kDt);
  ASSERT_TRUE(part);
  for (Transform* t : part->children()) EXPECT_NE(t->gameObject()->name, "HitPoint");
}

INSTANTIATE_TEST_SUITE_P(
    Shots, SlowMoDecisionTest,
    ::testing::Values(SlowMoCase{"LastEnemyHead", 2, false, BodyPartType::Head, true, false, 5, true},
                      SlowMoCase{"TutorialLevel", 1, false, BodyPartType::Head, true, false, 5, false},
                      SlowMoCase{"NotTheLastEnemy", 2, true, BodyPartType::Head, true, false, 5, false},
                      SlowMoCase{"WrongColour", 2, false, BodyPartType::Head, false, false, 5, false},
                      SlowMoCase{"EnemyRefusesIt", 2, false, BodyPartType::Head, true, true, 5, false},
                      SlowMoCase{"LimbOfAWholeEnemy", 2, false, BodyPartType::ArmUpperLeft, true, false, 5, false},
                      SlowMoCase{"LimbOfTheLastThreeParts", 2, false, BodyPartType::ArmUpperLeft, true, false, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The camera rides the missile just fired, even while an older one is still flying;
// the world slows to a fifth, and 1.8 s of real time after the hit the main view and
// normal time come back.
TEST_F(BulletCameraTest, RidesTheFiredMissileAndHandsBackTheView) {
  Enemy e = StandingEnemy({0.f, 0.f, 15.f});
  Play();
  Bullet* older = FireAt(Sky());  // flies for its whole time-out
  ASSERT_NE(older, nullptr);
  ASSERT_TRUE(WaitForMissile());
  Ref<Bullet> olderRef = older;
  ASSERT_TRUE(olderRef);
  BodyPart* head = e.part(BodyPartType::Head);
  MatchLoaded(head);
  Bullet* fired = FireAt(Centre(head));
  ASSERT_NE(fired, nullptr);
  BulletCamera* cam = FollowCamera();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->target.get(), fired);
  EXPECT_NE(cam->target.get(), older);
  Ref<BulletCamera> camRef = cam;
  Run(0.1f);
  EXPECT_FALSE(aimCamera->enabled()) << "the follow camera replaces the main view";
  RunUntil(1.f, [&] { return Time::timeScale() <= 0.2f + 1e-4f; });
  EXPECT_NEAR(Time::timeScale(), 0.2f, 1e-4f);
  ASSERT_TRUE(WaitForOutcome(fired));
  const float hitSeen = Time::unscaledTime();
  EXPECT_TRUE(head->IsDestroyed());
  RunUntil(3.f, [&] { return !camRef; });
  EXPECT_FALSE(camRef);
  EXPECT_NEAR(Time::unscaledTime() - hitSeen, 1.8f, 3 * kDt);
  EXPECT_TRUE(aimCamera->enabled());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

// With a long expected flight the slow motion lasts 2 s of real time (the cap), then
// rises from 0.3 to 1 over 0.6 s.
TEST_F(BulletCameraTest, TimeScaleRecoversAfterAtMostTwoSeconds) {
  StandingEnemy({0.f, 0.f, 15.f});
  Play();
  Bullet* b = FireAt(Sky());
  ASSERT_NE(b, nullptr);
  const float start = Time::unscaledTime();
  NewFollowCamera(b, 3.f);
  auto at = [&](float t) {
    RunUntil(10.f, [&] { return Time::unscaledTime() - start >= t; });
    return Time::timeScale();
  };
  EXPECT_NEAR(at(1.f), 0.2f, 1e-4f);
  EXPECT_NEAR(at(1.95f), 0.2f, 1e-4f);
  const float rising = at(2.3f);
  EXPECT_GT(rising, 0.3f);
  EXPECT_LT(rising, 1.f);
  EXPECT_FLOAT_EQ(at(2.75f), 1.f);
}

// The end sets normal time, but a recovery still under way goes on writing its own
// value until it reaches 1.
TEST_F(BulletCameraTest, RecoveryOutlivesTheEnd) {
  Enemy e = StandingEnemy({0.f, 0.f, 5.f});
  StandingEnemy({6.f, 0.f, 10.f});
  Play();
  BodyPart* arm = e.part(BodyPartType::ArmUpperLeft);
  MatchLoaded(arm);
  Bullet* b = FireAt(Centre(arm));
  ASSERT_NE(b, nullptr);
  Ref<BulletCamera> cam = NewFollowCamera(b, 3.f);  // recovery from 2 s (the cap)
  const float start = Time::unscaledTime();
  ASSERT_TRUE(WaitForOutcome(b, 1.f));
  RunUntil(3.f, [&] { return !cam; });
  const float ended = Time::unscaledTime() - start;
  ASSERT_LT(ended, 2.f) << "the hit came early, so the camera ends before the recovery starts";
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  RunUntil(1.f, [&] { return Time::unscaledTime() - start > 2.1f; });
  EXPECT_GT(Time::timeScale(), 0.3f);
  EXPECT_LT(Time::timeScale(), 0.9f);
  Run(0.6f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

// A camera whose missile is gone (or never set) ends once more than a second has
// passed, handing back the view and normal time.
class GoneTargetTest : public BulletCameraTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GoneTargetTest, EndsAfterOneSecond) {
  const bool hadTarget = GetParam();
  StandingEnemy({0.f, 0.f, 15.f});
  Play();
  Bullet* b = FireAt(Sky());
  ASSERT_NE(b, nullptr);
  Ref<BulletCamera> cam = NewFollowCamera(hadTarget ? b : nullptr, 1.8f);
  Run(0.3f);
  if (hadTarget) Destroy(b->gameObject());
  Run(0.6f);
  ASSERT_TRUE(cam) << "it waits a second for the missile";
  EXPECT_FALSE(aimCamera->enabled());
  Run(0.3f);
  EXPECT_FALSE(cam);
  EXPECT_TRUE(aimCamera->enabled());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

INSTANTIATE_TEST_SUITE_P(DestroyedOrNeverSet, GoneTargetTest, ::testing::Bool());

// A homing missile whose part goes before it arrives flies on straight past the aimed
// point and ends by its time-out; the camera then ends too.
TEST_F(BulletCameraTest, HomingMissileFliesOnWhenItsPartIsGone) {
  Enemy e = StandingEnemy({0.f, 0.f, 15.f});
  Play();
  BodyPart* head = e.part(BodyPartType::Head);
  MatchLoaded(head);
  const Vec3 aimed = Centre(head);
  Bullet* b = FireAt(aimed);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(FollowCamera(), nullptr);
  Ref<BulletCamera> cam = FollowCamera();
  Ref<Bullet> missile = b;
  Destroy(head->gameObject());  // the marker under it goes too
  const Vec3 from = b->transform()->position();
  const Vec3 dir = glm::normalize(aimed - from);
  float farthest = 0.f;
  RunUntil(30.f, [&] {
    if (missile) farthest = std::max(farthest, glm::dot(missile->transform()->position() - from, dir));
    return !missile;
  });
  EXPECT_FALSE(missile) << "gone by its time-out";
  EXPECT_GT(farthest, glm::length(aimed - from) + 5.f) << "it flew on past the aimed point";
  EXPECT_EQ(Bullet::ShotsMissed, 1);
  RunUntil(3.f, [&] { return !cam; });
  EXPECT_FALSE(cam);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_TRUE(aimCamera->enabled());
}

}  // namespace
}  // namespace gametest
