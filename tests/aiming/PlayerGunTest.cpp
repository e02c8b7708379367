// The gun on a real scene: its stats from the saved weapon levels, the reload's length
// and start after a shot, and what happens once the budget is spent.
#include <gtest/gtest.h>

#include "aiming/ShotFixture.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Register.h"

namespace gametest {
namespace {

struct PlayerGunTest : ShotScene {};

struct StatCase {
  int level;
  float bulletSpeed;
  float reloadSeconds;  // 1.35 / (0.8 + 0.032 * level)
};

class GunStatTest : public PlayerGunTest, public ::testing::WithParamInterface<StatCase> {};

TEST_P(GunStatTest, SpeedAndReloadFollowTheSavedLevels) {
  const StatCase c = GetParam();
  manager->CurrentWeapon.BulletSpeed = c.level;
  manager->CurrentWeapon.ReloadSpeed = c.level;
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  EXPECT_FLOAT_EQ(gun()->BulletSpeed(), c.bulletSpeed);
  ASSERT_EQ(reloadStartLog.count(), 1);
  ASSERT_EQ(reloadFinishLog.count(), 1);
  EXPECT_NEAR(reloadFinishLog.times[0] - reloadStartLog.times[0], c.reloadSeconds, 2 * kDt);
  EXPECT_EQ(reloadFinishLog.colors[0], gun()->CurrentColor());
}

INSTANTIATE_TEST_SUITE_P(Levels, GunStatTest,
                         ::testing::Values(StatCase{1, 61.f, 1.35f / 0.832f}, StatCase{10, 70.f, 1.35f / 1.12f}));

// The next reload starts 1.1 s of real time after a shot, 1.6 s after a slow-motion
// one, and lasts its real-time length even while the world is slowed.
TEST_F(PlayerGunTest, ReloadStartsAfterTheShotOnRealTime) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  for (bool slowMo : {false, true}) {
    SCOPED_TRACE(slowMo);
    ASSERT_TRUE(WaitForMissile());
    const int starts = reloadStartLog.count();
    const Vec3 sky = aimCamera->transform()->position() + Vec3(0.f, 100.f, 10.f);
    const float shotAt = Time::unscaledTime();
    gun()->Shoot(sky, nullptr, slowMo);
    Time::SetTimeScale(0.2f);  // a slowed world changes nothing of the reload
    RunUntil(3.f, [&] { return reloadStartLog.count() > starts; });
    ASSERT_EQ(reloadStartLog.count(), starts + 1);
    EXPECT_NEAR(reloadStartLog.times.back() - shotAt, slowMo ? 1.6f : 1.1f, 2 * kDt);
    RunUntil(3.f, [&] { return reloadFinishLog.count() > starts; });
    EXPECT_NEAR(reloadFinishLog.times.back() - reloadStartLog.times.back(), 1.35f / 0.832f, 2 * kDt);
    Time::SetTimeScale(1.f);
  }
}

TEST_F(PlayerGunTest, ReloadTwiceMakesOneMissile) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  ASSERT_EQ(Missiles().size(), 1u);
  gun()->canReload = true;
  gun()->ReLoad();
  gun()->ReLoad();
  Run(0.1f);
  EXPECT_EQ(Missiles().size(), 1u);
  EXPECT_TRUE(gun()->HasBulletLoaded());
}

TEST_F(PlayerGunTest, LastMissileStillFiresAndNoneIsLoadedAfterIt) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  Play(2, 1);
  Bullet* b = FireAt(aimCamera->transform()->position() + Vec3(0.f, 100.f, 10.f));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(bullets->value, 0.f);
  EXPECT_FALSE(gun()->canReload);
  Run(4.f);
  EXPECT_EQ(loaded(), nullptr);
  EXPECT_EQ(reloadStartLog.count(), 1) << "only the first missile was ever loaded";
  (void)e;
}

// A shot asked for with nothing in the gun neither fires nor uses up the budget.
TEST_F(PlayerGunTest, ShotWithNoLoadedMissileIsHarmless) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  Play();
  Bullet* first = FireAt(Centre(e.part(BodyPartType::Head)));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(loaded(), nullptr);
  const float budget = bullets->value;
  AimAt(Centre(e.part(BodyPartType::ArmUpperLeft)));
  EXPECT_FALSE(aim->Shoot());
  gun()->Shoot({0.f, 0.f, 0.f}, nullptr, false);
  EXPECT_EQ(bullets->value, budget);
  EXPECT_EQ(Bullet::ShotsFired, 1);
  // The regular reload still follows the real shot.
  EXPECT_TRUE(WaitForMissile());
}

// The scope (the third material of the gun's renderer) shows the loaded missile's
// colour, the rainbow material for a rainbow missile, and black while the gun is empty.
TEST_F(PlayerGunTest, ScopeShowsTheLoadedMissile) {
  RegisterRenderTypes();  // the gun template's renderer is copied with it
  auto* r = gunTemplate->AddComponent<MeshRenderer>();
  Material* body = Material::Create("Unlit", Color::White());
  r->materials = {body, body, body};
  Material* rainbow = Material::Create("Unlit", Color::White());
  gunProto->scopeMaterial = Material::Create("Unlit", Color::White());
  gunProto->rainbowMaterial = rainbow;
  StandingEnemy({0.f, 0.f, 10.f});
  Play(2, 2);
  MeshRenderer* scope = gun()->GetComponent<MeshRenderer>();
  ASSERT_NE(scope, nullptr);
  auto scopeColor = [&] { return scope->materials[2]->color; };
  const Color black{0.f, 0.f, 0.f, 1.f};
  EXPECT_EQ(scopeColor(), loaded()->color);
  EXPECT_NE(scope->materials[2].get(), gunProto->scopeMaterial.get()) << "a copy is tinted, not the template's";
  const Vec3 sky = aimCamera->transform()->position() + Vec3(0.f, 100.f, 10.f);
  ASSERT_NE(FireAt(sky), nullptr);
  EXPECT_EQ(scopeColor(), black);
  gun()->rainbowBullets = 1.f;
  ASSERT_TRUE(WaitForMissile());
  EXPECT_TRUE(loaded()->IsRainbowMissile);
  EXPECT_EQ(scope->materials[2].get(), rainbow);
  ASSERT_NE(FireAt(sky), nullptr);  // the last missile
  EXPECT_EQ(scopeColor(), black);
  Run(4.f);
  EXPECT_EQ(loaded(), nullptr);
  EXPECT_EQ(scopeColor(), black);
}

// A missile still flying when the rig is gone resolves without anyone to tell.
TEST_F(PlayerGunTest, MissileOutlivesTheAimRig) {
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  StandingEnemy({6.f, 0.f, 10.f});
  Play();
  BodyPart* arm = e.part(BodyPartType::ArmUpperLeft);
  MatchLoaded(arm);
  Bullet* b = FireAt(Centre(arm));
  ASSERT_NE(b, nullptr);
  Destroy(rig);
  ASSERT_TRUE(WaitForOutcome(b));
  EXPECT_TRUE(arm->IsDestroyed());
  Run(2.5f);  // the gun's post-shot reload went with it
  EXPECT_TRUE(Missiles().empty());
}

}  // namespace
}  // namespace gametest
