// The aim gesture on a real scene: the 0.3 s rule, the smoothing and its clamps, the
// interface guard, the crosshair's look, and which enemy counts as aimed at.
#include <gtest/gtest.h>

#include <cmath>

#include "aiming/ShotFixture.h"
#include "aiming/SniperOverlay.h"
#include "platform/core/Layers.h"

namespace gametest {
namespace {

const Color kRed{1.f, 0.f, 0.f, 1.f};

struct AimControllerTest : ShotScene {
  Vec3 Sky() const { return aimCamera->transform()->position() + Vec3(0.f, 100.f, 10.f); }
  // Holds the pointer and drags it by `step` pixels every frame for `frames` frames;
  // returns the aim offset after each frame.
  std::vector<Vec2> Drag(Vec2 step, int frames, Vec2& at) {
    std::vector<Vec2> out;
    for (int i = 0; i < frames; ++i) {
      at += step;
      Move(at);
      out.push_back(aim->mouseAbsolute());
    }
    return out;
  }
};

// Press to release: a shot only after more than 0.3 s, and the aim ends either way.
TEST_F(AimControllerTest, ReleaseFiresOnlyAfterTheMinimumHold) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  struct Case {
    float hold;
    bool fires;
  };
  for (const Case c : {Case{0.15f, false}, Case{0.25f, false}, Case{0.4f, true}}) {
    SCOPED_TRACE(c.hold);
    ASSERT_TRUE(WaitForMissile());
    Bullet* before = loaded();
    const float budget = bullets->value;
    const int fired = Bullet::ShotsFired;
    const int stops = stopAimLog.count();
    AimAt(Sky());
    Tap(c.hold);
    EXPECT_FALSE(aim->IsAiming());
    EXPECT_EQ(stopAimLog.count(), stops + 1);
    EXPECT_EQ(Bullet::ShotsFired, fired + (c.fires ? 1 : 0));
    EXPECT_EQ(bullets->value, budget - (c.fires ? 1.f : 0.f));
    if (!c.fires) {
      EXPECT_EQ(loaded(), before) << "the missile stays in the gun";
    }
  }
}

TEST_F(AimControllerTest, ReleaseWithNoMissilesLeftFiresNothing) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  bullets->value = 0.f;
  Bullet* before = loaded();
  AimAt(Sky());
  Tap(0.6f);
  EXPECT_EQ(Bullet::ShotsFired, 0);
  EXPECT_EQ(loaded(), before);
  EXPECT_FALSE(before->IsShot());
  EXPECT_EQ(bullets->value, 0.f);
}

TEST_F(AimControllerTest, FirstFrameOfAnAimAddsNoRotation) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  const Quat rest = aim->transform()->rotation();
  Move({0.f, 0.f});  // pointer up: no aim, no turn
  Press({700.f, 1200.f});  // a jump of hundreds of pixels on the touch-down frame
  ASSERT_TRUE(aim->IsAiming());
  EXPECT_EQ(aim->mouseAbsolute(), Vec2(0.f));
  Move({700.f, 1200.f});  // held still
  EXPECT_EQ(aim->mouseAbsolute(), Vec2(0.f));
  EXPECT_LT(QuatAngle(rest, aim->transform()->rotation()), 1e-3f);
}

TEST_F(AimControllerTest, SmoothedStepFollowsTheDragAndIsClampedPerFrame) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  // A non-zooming gun aims with sensitivity 1 and smoothing 4.
  ASSERT_EQ(aim->sensitivity, Vec2(1.f));
  ASSERT_EQ(aim->smoothing, Vec2(4.f));
  Vec2 at{360.f, 640.f};
  Press(at);
  // A small drag: the first step is d * 1 * 4 blended by 1/4, i.e. d degrees.
  std::vector<Vec2> small = Drag({10.f, -6.f}, 1, at);
  EXPECT_NEAR(small[0].x, 10.f * 0.015f, 1e-4f);
  EXPECT_NEAR(small[0].y, -6.f * 0.015f, 1e-4f);
  // A huge drag every frame: each step is a blend of values within 8 degrees.
  Vec2 last = aim->mouseAbsolute();
  Quat lastRot = aim->transform()->localRotation();
  float biggest = 0.f;
  for (int i = 0; i < 40; ++i) {
    const Vec2 m = Drag({1500.f, 0.f}, 1, at)[0];
    const float step = m.x - last.x;
    EXPECT_LE(step, 8.f + 1e-4f);
    biggest = std::max(biggest, step);
    last = m;
    const Quat rot = aim->transform()->localRotation();
    EXPECT_LE(QuatAngle(lastRot, rot), 8.f + 1e-3f);
    lastRot = rot;
  }
  EXPECT_GT(biggest, 7.9f) << "the step settles on the clamp";
  EXPECT_GT(aim->mouseAbsolute().x, 250.f);
}

// Dragging turns the view the way the finger goes: what lay to the right of the
// crosshair (or above it) comes towards the centre of the screen.
TEST_F(AimControllerTest, ViewTurnsWithTheDrag) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  const Vec3 ahead = aimCamera->transform()->position() + Vec3(0.f, 0.f, 20.f);
  AimAt(ahead);
  engine.Frame(kDt);
  const Vec3 rightOf = ahead + aimCamera->transform()->right() * 5.f;
  const Vec3 above = ahead + Vec3(0.f, 5.f, 0.f);
  const Vec2 centre{360.f, 640.f};
  const Vec3 r0 = aimCamera->WorldToScreenPoint(rightOf), a0 = aimCamera->WorldToScreenPoint(above);
  ASSERT_GT(r0.x, centre.x);
  ASSERT_GT(a0.y, centre.y);
  Vec2 at = centre;
  Press(at);
  Drag({30.f, 0.f}, 10, at);
  const Vec3 r1 = aimCamera->WorldToScreenPoint(rightOf);
  EXPECT_LT(r1.x, r0.x) << "dragging right turns the view right";
  Drag({0.f, 30.f}, 10, at);
  const Vec3 a1 = aimCamera->WorldToScreenPoint(above);
  EXPECT_LT(a1.y, a0.y) << "dragging up turns the view up";
  Release(at);
}

TEST_F(AimControllerTest, YawIsFreeAndPitchStaysWithinNinetyDegrees) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  ASSERT_EQ(aim->clampInDegrees, Vec2(360.f, 180.f));
  const Vec3 baseForward = aimCamera->transform()->forward();
  Vec2 at{360.f, 640.f};
  Press(at);
  for (Vec2 step : {Vec2(0.f, 1500.f), Vec2(0.f, -1500.f)}) {
    float steepest = 0.f;
    for (int i = 0; i < 40; ++i) {
      const Vec2 m = Drag(step, 1, at)[0];
      EXPECT_LE(std::abs(m.y), 90.f + 1e-4f);
      const Vec3 f = aimCamera->transform()->forward();
      const float pitch = glm::degrees(std::acos(glm::clamp(glm::dot(f, baseForward), -1.f, 1.f)));
      EXPECT_LE(pitch, 90.f + 0.01f);
      steepest = std::max(steepest, pitch);
    }
    EXPECT_NEAR(std::abs(aim->mouseAbsolute().y), 90.f, 1e-4f);
    EXPECT_NEAR(steepest, 90.f, 0.01f);
  }
  Drag({1500.f, 0.f}, 80, at);
  EXPECT_GT(aim->mouseAbsolute().x, 400.f) << "yaw is not clamped at 360";
}

TEST_F(AimControllerTest, RigCoastsAfterTheRelease) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  AimAt(Sky());
  Vec2 at{360.f, 640.f};
  Press(at);
  std::vector<Vec2> dragged = Drag({40.f, 0.f}, 20, at);
  Vec2 prev = dragged.back();
  float prevStep = dragged[19].x - dragged[18].x;
  ASSERT_GT(prevStep, 0.5f);
  Release(at);
  // With no drag the step shrinks by (1 - 1/4) every frame.
  for (int i = 0; i < 6; ++i) {
    if (i > 0) engine.Frame(kDt);
    const float step = aim->mouseAbsolute().x - prev.x;
    EXPECT_NEAR(step, prevStep * 0.75f, 1e-3f) << "frame " << i;
    prev = aim->mouseAbsolute();
    prevStep = step;
  }
}

TEST_F(AimControllerTest, NoAimStartsOverTheInterface) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  GameObject* button = GameObject::Create("Button");
  button->layer = Layers::NameToLayer("UI");
  uiCamera->transform()->SetRotation(kIdentityQuat);
  button->transform()->SetPosition(uiCamera->transform()->position() + Vec3(0.f, 0.f, 5.f));
  chartest::AddBox(button, Vec3(1.f), false);
  aim->uiRaycastLayerMask = LayerMask::All();
  Run(0.1f);
  const int starts = startAimLog.count();
  Press({360.f, 640.f});
  Move({360.f, 660.f});
  EXPECT_FALSE(aim->IsAiming());
  EXPECT_EQ(aim->mouseAbsolute(), Vec2(0.f)) << "the rig does not turn over the interface";
  Move({40.f, 40.f});  // the held pointer slides off the button
  EXPECT_TRUE(aim->IsAiming());
  EXPECT_EQ(startAimLog.count(), starts + 1);
  Move({360.f, 640.f});  // and back over it: the aim goes on
  EXPECT_TRUE(aim->IsAiming());
  Release({360.f, 640.f});
}

// A release while the gun is reloading is ignored: the aim stays in progress, and the
// next release with a ready missile ends it (with a shot).
TEST_F(AimControllerTest, ReleaseWithoutAReadyMissileKeepsTheAim) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  AimAt(Sky());
  Press();
  Run(0.4f);
  gun()->SwitchBullets();  // reloads with the other colour
  ASSERT_TRUE(gun()->reloading());
  Release();
  EXPECT_TRUE(aim->IsAiming());
  EXPECT_EQ(stopAimLog.count(), 0);
  ASSERT_TRUE(WaitForMissile());
  Press();
  Run(0.1f);
  EXPECT_EQ(startAimLog.count(), 1) << "still the same aim";
  Release();
  EXPECT_FALSE(aim->IsAiming());
  EXPECT_EQ(stopAimLog.count(), 1);
  EXPECT_EQ(Bullet::ShotsFired, 1) << "held for long since the aim began";
}

TEST_F(AimControllerTest, NoAimStartsWhileRunning) {
  StandingEnemy({0.f, 0.f, 10.f});
  Play();
  aim->isRunning = true;
  AimAt(Sky());
  Press();
  Run(0.5f);
  EXPECT_FALSE(aim->IsAiming());
  Release();
  EXPECT_EQ(Bullet::ShotsFired, 0);
  EXPECT_EQ(startAimLog.count(), 0);
}

// The crosshair shows from 0.3 s into an aim, with the look of what is under it.
struct CrosshairCase {
  const char* name;
  float redShift;  // the head's red channel is 1 - redShift; the missile is pure red
  bool aimAtHead;
  bool rainbow;
  bool hitEverything;
  CrossHairStates expected;
  // When set, the missile and the head wear these instead (pairs of shipped colours).
  Color missile{0.f, 0.f, 0.f, 0.f};
  Color part{0.f, 0.f, 0.f, 0.f};
};

class CrosshairLookTest : public AimControllerTest, public ::testing::WithParamInterface<CrosshairCase> {};

TEST_P(CrosshairLookTest, ShowsWhetherTheMissileMatches) {
  const CrosshairCase c = GetParam();
  const bool shipped = !c.missile.IsUnset();
  const Color missile = shipped ? c.missile : kRed;
  palette[0]->color = missile;  // the head wears the missile's colour until the aim
  Enemy e = StandingEnemy({0.f, 0.f, 10.f});
  aim->hitEverything = c.hitEverything;
  Play(2, 12, {missile, missile});
  ASSERT_EQ(gun()->CurrentColor(), missile);
  if (c.rainbow) {
    gun()->rainbowBullets = 1.f;
    gun()->SwitchBullets();  // an owed rainbow takes the next load
    gun()->UpdateColors();
    ASSERT_TRUE(WaitForMissile());
    ASSERT_TRUE(gun()->IsRainbowBullet());
  }
  BodyPart* head = e.part(BodyPartType::Head);
  head->color = shipped ? c.part : Color(1.f - c.redShift, 0.f, 0.f, 1.f);
  AimAt(c.aimAtHead ? Centre(head) : Sky());
  Crosshair* cross = aim->crosshair();
  ASSERT_NE(cross, nullptr);
  Press();
  Run(0.2f);
  EXPECT_FALSE(cross->gameObject()->activeSelf()) << "hidden for the first 0.3 s";
  Run(0.2f);
  ASSERT_TRUE(cross->gameObject()->activeSelf());
  EXPECT_EQ(cross->state(), c.expected);
  // Exactly the look of the state is visible.
  EXPECT_EQ(cross->normal->activeSelf(), c.expected == CrossHairStates::Normal);
  EXPECT_EQ(cross->noHit->activeSelf(), c.expected == CrossHairStates::NoHit);
  EXPECT_EQ(cross->hit->activeSelf(), c.expected == CrossHairStates::Hit);
  Release();
  EXPECT_FALSE(cross->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Looks, CrosshairLookTest,
    ::testing::Values(CrosshairCase{"Nothing", 0.f, false, false, false, CrossHairStates::Normal},
                      CrosshairCase{"SameColour", 0.f, true, false, false, CrossHairStates::Hit},
                      // about 2.9 apart: the crosshair's wider threshold of 5 still says Hit
                      CrosshairCase{"Near", 0.03f, true, false, false, CrossHairStates::Hit},
                      CrosshairCase{"Other", 1.f, true, false, false, CrossHairStates::NoHit},
                      CrosshairCase{"Rainbow", 1.f, true, true, false, CrossHairStates::Hit},
                      CrosshairCase{"HitEverything", 1.f, true, false, true, CrossHairStates::Hit},
                      // The closest pairs of the shipped palette (about 27.5 and 38.3 apart)
                      // look like a miss: a wider look would promise hits that glance.
                      CrosshairCase{"ShippedBlueOnPurple", 0.f, true, false, false, CrossHairStates::NoHit,
                                    {0.12f, 0.32f, 0.95f, 1.f}, {0.58f, 0.22f, 0.85f, 1.f}},
                      CrosshairCase{"ShippedOrangeOnRed", 0.f, true, false, false, CrossHairStates::NoHit,
                                    {1.f, 0.5f, 0.05f, 1.f}, {0.9f, 0.12f, 0.12f, 1.f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving the aim from one enemy to another releases the first: a crouching enemy
// stands up again once it is no longer aimed at.
TEST_F(AimControllerTest, AimMovedToAnotherEnemyUntargetsTheFirst) {
  Enemy a = StandingEnemy({-2.f, 0.f, 10.f});
  Enemy b = StandingEnemy({2.f, 0.f, 10.f});
  a.character->crouchWhenTargeted = true;
  b.character->crouchWhenTargeted = true;
  Play();
  AimAt(Centre(a.part(BodyPartType::ArmUpperLeft)));
  Press();
  Run(0.5f);
  ASSERT_EQ(aim->lastTargetPart.get(), a.part(BodyPartType::ArmUpperLeft));
  EXPECT_TRUE(a.character->crouching());
  AimAt(Centre(b.part(BodyPartType::ArmUpperLeft)));
  Run(0.5f);
  EXPECT_EQ(aim->lastTargetPart.get(), b.part(BodyPartType::ArmUpperLeft));
  EXPECT_TRUE(b.character->crouching());
  Run(2.f);
  EXPECT_FALSE(a.character->crouching()) << "the first enemy is no longer aimed at";
  EXPECT_TRUE(b.character->crouching());
  // Moving within one enemy keeps it targeted.
  AimAt(Centre(b.part(BodyPartType::LegUpperLeft)));
  Run(2.5f);
  EXPECT_TRUE(b.character->crouching());
  Release();
}

// The aiming pose by level type: the sniper variant brings its own gun (which zooms
// and steadies the aim less), the scope overlay and aim position, and holds the pose
// longer after a release.
struct PoseCase {
  const char* name;
  bool sniper;
  float aimFov;
  float stay;
  float sensitivity, smoothing;
};

class AimPoseTest : public AimControllerTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(AimPoseTest, FollowsTheLevelType) {
  const PoseCase c = GetParam();
  GameObject* sniperGun = GameObject::CreatePrototype("SniperGun");
  auto* sg = sniperGun->AddComponent<PlayerGun>();
  sg->bulletStart = GameObject::CreatePrototype("BulletStart", sniperGun->transform())->transform();
  sg->bulletPrefab = missileTemplate->GetComponent<Bullet>();
  sg->zoomLevel = 1.f;
  index->sniperGun = sg;
  index->sniperOverlay = GameObject::CreatePrototype("SniperOverlay");
  index->sniperOverlay->AddComponent<SniperOverlay>();
  GameObject* pose = GameObject::Create("AimPosition", aim->transform());
  pose->transform()->SetLocalPosition({0.f, -0.2f, 0.3f});
  GameObject* sniperPose = GameObject::Create("AimPositionSniper", aim->transform());
  sniperPose->transform()->SetLocalPosition({0.f, -0.1f, 0.5f});
  aim->aimPosition = pose->transform();
  aim->aimPositionSniper = sniperPose->transform();
  StandingEnemy({0.f, 0.f, 10.f});
  Level* level = NewLevel(1);
  level->type = c.sniper ? LevelType::Sniper : LevelType::Standard;
  StartScene(2);
  Press({20.f, 20.f});
  Release({20.f, 20.f});
  ASSERT_TRUE(WaitForMissile());
  EXPECT_EQ(gun()->zoomLevel, c.sniper ? 1.f : 0.f);
  EXPECT_EQ(FindObjectOfType<SniperOverlay>() != nullptr, c.sniper);
  EXPECT_EQ(aim->sensitivity, Vec2(c.sensitivity));
  EXPECT_EQ(aim->smoothing, Vec2(c.smoothing));
  const Vec3 expectedPose = c.sniper ? Vec3(0.f, -0.1f, 0.5f) : Vec3(0.f, -0.2f, 0.3f);
  EXPECT_LT(glm::length(pose->transform()->localPosition() - expectedPose), 1e-4f);

  AimAt(Sky());
  Press();
  Run(0.2f);
  EXPECT_FLOAT_EQ(aim->targetFOV(), c.aimFov);
  Release();  // a short tap: no shot, the aim ends
  const float released = Time::unscaledTime();
  RunUntil(2.f, [&] { return aim->targetFOV() == 82.f; });
  EXPECT_NEAR(Time::unscaledTime() - released, c.stay, 2 * kDt);
  Run(2.f);
  EXPECT_NEAR(aimCamera->fieldOfView, 82.f, 0.1f) << "the zoom eases back to rest";
}

INSTANTIATE_TEST_SUITE_P(LevelTypes, AimPoseTest,
                         ::testing::Values(PoseCase{"Standard", false, 62.f, 0.2f, 1.f, 4.f},
                                           PoseCase{"Sniper", true, 52.f, 0.5f, 3.5f, 8.f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gametest
