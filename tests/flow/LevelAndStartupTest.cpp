// The level's set-up (navigation, theme, colour census), the start-up loader's three
// timings, and the player's death rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/GameFixture.h"
#include "flow/LevelTheme.h"
#include "flow/Loader.h"
#include "platform/core/Layers.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace gametest {
namespace {

using LevelTest = GameScene_;

// Sky and fog go together: the second theme has a green fog colour but no sky material, so
// enabling its level must leave both the sky and the red fog of the first theme in place.
TEST_F(LevelTest, ThemeWithoutSkyLeavesSkyAndFogAsTheyWere) {
  // RenderSettings is shared by the whole process, so it is reset here and again at the end;
  // otherwise the look left by one test would decide what the next one sees.
  RenderSettings::Reset();
  Material* sky = Material::Create("Sky", Color(0.2f, 0.3f, 0.9f, 1.f));
  auto* theme = engine.CreateAsset<LevelTheme>();
  theme->skyMaterial = sky;
  theme->fogColor = {0.9f, 0.1f, 0.1f, 1.f};
  auto* noSky = engine.CreateAsset<LevelTheme>();
  noSky->fogColor = {0.f, 1.f, 0.f, 1.f};

  Level* first = NewLevel(1);
  // A level takes its theme when it is enabled, and NewLevel returns one that is already active.
  // It is therefore switched off, given the theme, and switched on again.
  first->gameObject()->SetActive(false);
  first->theme = theme;
  first->gameObject()->SetActive(true);
  EXPECT_EQ(RenderSettings::skybox.get(), sky);
  EXPECT_EQ(RenderSettings::fogColor, theme->fogColor);

  Level* second = NewLevel(1);
  second->gameObject()->SetActive(false);
  second->theme = noSky;
  second->gameObject()->SetActive(true);
  EXPECT_EQ(RenderSettings::skybox.get(), sky);
  // The fog is compared with the first theme's colour, not the second's: red (0.9, 0.1, 0.1) stays
  // and green (0, 1, 0) is never written.
  EXPECT_EQ(RenderSettings::fogColor, theme->fogColor);
  RenderSettings::Reset();
}

// A theme writes the whole look, the sun included, and repaints only the ground (which
// casts no shadow): the next level's theme replaces every setting, whatever the last
// level left.
TEST_F(LevelTest, ThemeSetsTheLookTheSunAndTheGround) {
  RenderSettings::Reset();
  // A negative result means no layer has this name yet, so slot 8 is named here. The level can
  // then tell the floor from the rock by layer.
  int ground = Layers::NameToLayer("Ground");
  if (ground < 0) {
    ground = 8;
    Layers::SetName(ground, "Ground");
  }
  Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
  // Both materials are called "Lit" and differ only in colour, so the checks below compare
  // pointers to know which one a renderer holds.
  Material* own = Material::Create("Lit", Color(0.4f, 0.6f, 0.3f, 1.f));
  Material* sand = Material::Create("Lit", Color(0.8f, 0.6f, 0.4f, 1.f));
  auto* desert = engine.CreateAsset<LevelTheme>();
  desert->skyMaterial = Material::Create("Sky", Color(0.4f, 0.6f, 0.9f, 1.f));
  desert->fogStart = 50.f;
  desert->fogEnd = 200.f;
  desert->ambientLight = {0.5f, 0.45f, 0.4f, 1.f};
  desert->sunColor = {1.f, 0.9f, 0.7f, 1.f};
  desert->sunIntensity = 1.3f;
  desert->sunRotation = {30.f, 90.f, 0.f};
  desert->groundMaterial = sand;
  auto* meadow = engine.CreateAsset<LevelTheme>();
  meadow->skyMaterial = Material::Create("Sky", Color(0.3f, 0.5f, 0.9f, 1.f));
  meadow->fogStart = 60.f;
  meadow->fogEnd = 240.f;

  Level* level = NewLevel(1);
  level->gameObject()->SetActive(false);
  level->theme = desert;
  // The renderers are added under the level's first segment while the level is still inactive, so
  // they are already in place when enabling it applies the theme.
  auto addRenderer = [&](const char* name, int layer) {
    GameObject* go = GameObject::Create(name, level->levelSegments[0].get());
    go->layer = layer;
    auto* r = go->AddComponent<MeshRenderer>();
    r->materials.push_back(own);
    return r;
  };
  MeshRenderer* floor = addRenderer("Floor", ground);
  MeshRenderer* rock = addRenderer("Rock", 0);
  level->gameObject()->SetActive(true);

  EXPECT_EQ(RenderSettings::skybox.get(), desert->skyMaterial.get());
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogStartDistance, 50.f);
  EXPECT_EQ(RenderSettings::fogEndDistance, 200.f);
  EXPECT_EQ(RenderSettings::ambientLight, desert->ambientLight);
  EXPECT_EQ(RenderSettings::groundColor, sand->color) << "the ground's colour tints the light from below";
  EXPECT_EQ(sun->color, desert->sunColor);
  EXPECT_EQ(sun->intensity, 1.3f);
  // The dot product of two unit vectors is 1 only when they point the same way, so this compares
  // where the light shines and leaves out any roll about that axis.
  EXPECT_NEAR(glm::dot(sun->direction(), QuatFromEuler({30.f, 90.f, 0.f}) * Vector3::forward), 1.f, 1e-4f);
  EXPECT_EQ(floor->sharedMaterial(), sand);
  EXPECT_EQ(rock->sharedMaterial(), own) << "only the ground takes the theme's material";
  EXPECT_FALSE(floor->castShadows) << "the ground only receives shadows: it is kept out of the shadow map";
  EXPECT_TRUE(rock->castShadows);

  Level* next = NewLevel(1);
  next->gameObject()->SetActive(false);
  next->theme = meadow;
  next->gameObject()->SetActive(true);
  EXPECT_EQ(RenderSettings::fogStartDistance, 60.f);
  // The meadow theme never sets its ambient light or sun, so these are LevelTheme's defaults. They
  // must still overwrite the desert's values rather than count as "not set".
  EXPECT_EQ(RenderSettings::ambientLight, meadow->ambientLight);
  EXPECT_EQ(RenderSettings::groundColor, Color(0.5f, 0.5f, 0.5f, 1.f)) << "no ground material: a grey bounce";
  EXPECT_EQ(sun->color, meadow->sunColor);
  EXPECT_EQ(sun->intensity, meadow->sunIntensity);
  RenderSettings::Reset();
}

// The installed count runs 1, 0, 1, 0, 1 through the toggles. Each disable has to remove exactly
// what the enable before it added, or surfaces would pile up.
TEST_F(LevelTest, EnablingTwiceInstallsTheSurfaceOnce) {
  Level* level = NewLevel(1);
  EXPECT_EQ(NavMesh::installedCount(), 1);
  level->gameObject()->SetActive(false);
  EXPECT_EQ(NavMesh::installedCount(), 0) << "a disabled level takes its surface away";
  level->gameObject()->SetActive(true);
  level->gameObject()->SetActive(false);
  level->gameObject()->SetActive(true);
  EXPECT_EQ(NavMesh::installedCount(), 1);
  EXPECT_TRUE(level->navMeshInstance().valid());
}

// The census runs on a delay after InitLevel, so the test looks on both sides of half a second:
// empty at 0.4 s, filled at 0.6 s. Two enemies of ten parts in the first segment give 20 entries;
// the third enemy, in segment 1, would make it 30.
TEST_F(LevelTest, ColourCensusCountsTheFirstSegmentsPartsHalfASecondIn) {
  Level* level = NewLevel(2);
  Enemy a = MakeEnemy({0.f, 0.f, 10.f});
  a.root->transform()->SetParent(SegmentOf(level, 0), true);
  Enemy b = MakeEnemy({0.f, 0.f, 14.f});
  b.root->transform()->SetParent(SegmentOf(level, 0), true);
  Enemy hidden = MakeEnemy({0.f, 0.f, 18.f});
  hidden.root->transform()->SetParent(SegmentOf(level, 1), true);
  level->InitLevel();
  Run(0.4f);
  EXPECT_TRUE(level->allColorsThatExisted.empty());
  Run(0.2f);
  // This has to be an ASSERT, because the next line reads element 0 and an empty list would make
  // that read invalid.
  ASSERT_EQ(level->allColorsThatExisted.size(), 20u) << "ten parts each, repeats kept, the hidden segment left out";
  EXPECT_EQ(level->allColorsThatExisted[0], a.part(BodyPartType::Head)->color);
}

// With no segments, InitLevel must still run through, and asking for the next segment reports
// false because there is none to activate.
TEST_F(LevelTest, WithoutSegmentsTheLevelPlaysAsOnePiece) {
  Level* level = NewLevel(0);
  level->InitLevel();
  EXPECT_FALSE(level->ActivateNextSegment());
}

// ---- the loader ----

struct LoaderTest : ::testing::Test {
  Engine engine;
  int gameLoads = 0;
  PublisherSdk* sdk = nullptr;
  void SetUp() override {
    // The "Game" scene creates nothing and only counts its loads, so gameLoads shows both that the
    // loader asked for it and that it asked once.
    engine.RegisterScene("Game", [this] { ++gameLoads; });
    engine.RegisterScene("Loader", [] { GameObject::Create("Loader")->AddComponent<Loader>(); });
    sdk = &PublisherSdk::Get();
  }
  void Step(float seconds) { engine.RunSeconds(seconds, 1.f / 60.f); }
};

TEST_F(LoaderTest, SdkAlreadyInitialisedLoadsTheGameAtOnce) {
  // The delay is set before a frame is run, so that the SDK finishes initialising before the
  // loader exists. This covers the path where the loader has nothing to wait for.
  sdk->initializeDelay = 0.f;
  engine.Frame(1.f / 60.f);
  ASSERT_TRUE(sdk->IsInitialized());
  engine.LoadSceneNow("Loader");
  // The loader's request only marks a load as pending; the scene itself is created during the next
  // frame, which is why gameLoads is checked after it.
  EXPECT_TRUE(engine.sceneLoadPending()) << "requested before any frame of the loader";
  engine.Frame(1.f / 60.f);
  EXPECT_EQ(gameLoads, 1);
}

TEST_F(LoaderTest, SdkInitialisingAfterOneSecondLoadsTheGameThen) {
  sdk->initializeDelay = 1.f;
  engine.LoadSceneNow("Loader");
  Step(0.9f);
  EXPECT_EQ(gameLoads, 0);
  Step(0.2f);
  EXPECT_EQ(gameLoads, 1);
  // This brings the total to 0.9 + 0.2 + 4 = 5.1 s, past the loader's four-second limit, so a
  // time-out that was still running would load the game a second time.
  Step(4.f);
  EXPECT_EQ(gameLoads, 1) << "the time-out never fires once the game scene replaced the loader";
  EXPECT_FALSE(sdk->analyticsInitialized());
}

TEST_F(LoaderTest, NoSdkWithinFourSecondsStartsAnalyticsAndLoadsTheGame) {
  sdk->neverInitialize = true;
  engine.LoadSceneNow("Loader");
  // The two steps bracket the limit: nothing has loaded at 3.95 s, and the game has loaded by 4.05
  // s.
  Step(3.95f);
  EXPECT_EQ(gameLoads, 0);
  Step(0.1f);
  EXPECT_EQ(gameLoads, 1);
  EXPECT_TRUE(sdk->analyticsInitialized());
}

// ---- the player ----

struct PlayerTest : GameScene_ {
  ::Player* player() { return rig->GetComponent<::Player>(); }
};

// Two runs between stands: the view bobs a little above its standing height, and each
// arrival brings the rig and the gun hand back to their authored poses (never to the
// rig's origin, which would put the view at knee height and the launcher on the camera).
TEST_F(PlayerTest, RunBobsAboveTheStandingPoseAndArrivalRestoresRigAndHand) {
  const Vec3 handPose{0.32f, -0.34f, 1.f};
  Transform* hand = player()->playerRightHand.get();
  hand->SetLocalPosition(handPose);
  NewLevel(1);
  MakeEnemy({0.f, 0.f, 30.f});
  StartScene(2);
  Run(0.1f);
  const Vec3 rigPose = aim->transform()->localPosition();
  ASSERT_FLOAT_EQ(rigPose.y, 1.6f);
  GameObject* stand = GameObject::Create("Stand");
  // The second run starts from where the first one ended and is held to the same rigPose, so an
  // error left over by one arrival would show up in the next leg.
  for (const Vec3 at : {Vec3(0.f, 0.f, -4.f), Vec3(3.f, 0.f, 0.f)}) {
    SCOPED_TRACE(at.z);
    stand->transform()->SetPosition(at);
    player()->SetTargetPos(stand->transform());
    float lowest = 1e9f, highest = -1e9f;
    // The condition also samples the view height each time it is evaluated, collecting the lowest
    // and highest points of the run, and ends the wait once the player stops.
    RunUntil(10.f, [&] {
      const float y = aim->transform()->localPosition().y;
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
      return !player()->running();
    });
    // The wait can also end at its 10 s limit, so this tells a real arrival from a run that never
    // finished.
    ASSERT_FALSE(player()->running());
    // With a standing height of 1.6, the view must stay between 1.6 and 1.8 and rise above 1.7 at
    // least once; the 1e-3 allows for rounding.
    EXPECT_GE(lowest, rigPose.y - 1e-3f);
    EXPECT_GT(highest, rigPose.y + 0.1f) << "the view bobs";
    EXPECT_LE(highest, rigPose.y + 0.2f + 1e-3f);
    // The rig and hand get another half second to settle after the run before their poses are
    // compared.
    Run(0.5f);
    EXPECT_LT(glm::length(aim->transform()->localPosition() - rigPose), 1e-3f);
    EXPECT_LT(glm::length(hand->localPosition() - handPose), 1e-3f);
  }
}

TEST_F(PlayerTest, EnemyPartKillsOnlyWhilePlaying) {
  NewLevel(1);
  Enemy e = MakeEnemy({0.f, 0.f, 10.f});
  int killedCount = 0;
  killed->Subscribe([&] { ++killedCount; });
  StartScene(2);
  Collider* part = e.part(BodyPartType::Head)->gameObject()->GetComponent<Collider>();
  // The same head collider is used again once play has begun, so a contact ignored here must not
  // use up the later one.
  player()->OnTriggerEnter(part);
  EXPECT_EQ(killedCount, 0) << "before the first touch";
  // A press and release is the first touch that starts play; from here on an enemy part can kill.
  Press();
  Release();
  e.part(BodyPartType::Torso)->willBeDestroyedSoon = true;
  player()->OnTriggerEnter(e.part(BodyPartType::Torso)->gameObject()->GetComponent<Collider>());
  EXPECT_EQ(killedCount, 0) << "a part about to be destroyed does not kill";
  player()->OnTriggerEnter(part);
  EXPECT_EQ(killedCount, 1);
  EXPECT_TRUE(::Player::KilledByEnemy);
  player()->OnTriggerEnter(part);
  EXPECT_EQ(killedCount, 1) << "dead is final";
  // The camera rig was flung off under physics.
  EXPECT_EQ(aim->transform()->parent(), nullptr);
  // The rig has no parent now and carries a Rigidbody, so physics moves it independently of the
  // player.
  EXPECT_NE(aim->gameObject()->GetComponent<Rigidbody>(), nullptr);
}

}  // namespace
}  // namespace gametest
