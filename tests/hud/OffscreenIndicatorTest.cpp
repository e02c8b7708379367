// Arrows towards enemies off the screen: real enemies of the character fixture seen
// through the aim camera of the flow tests' game scene, an interface camera like the
// game's, and the indicator template as the scene authors it.
#include <gtest/gtest.h>

#include "flow/GameFixture.h"
#include "hud/OffscreenEnemyIndicator.h"
#include "hud/OffscreenEnemyManager.h"
#include "platform/core/Layers.h"
#include "platform/render/ShapePolygon.h"

namespace gametest {
namespace {

struct OffscreenTest : GameScene_ {
  GameObject* indicatorTemplate = nullptr;
  Camera* hudCamera = nullptr;
  OffscreenEnemyManager* manager = nullptr;

  OffscreenTest() {
    GameObject* cam = GameObject::Create("HudCamera");
    cam->transform()->SetPosition({0.f, 500.f, 0.f});
    hudCamera = cam->AddComponent<Camera>();
    hudCamera->orthographic = true;
    hudCamera->orthographicSize = 6.4f;
    hudCamera->depth = 1.f;
    hudCamera->cullingMask = LayerMask{1u << Layers::NameToLayer("UI")};
    indicatorTemplate = GameObject::CreatePrototype("Indicator");
    auto* indicator = indicatorTemplate->AddComponent<OffscreenEnemyIndicator>();
    GameObject* arrow = GameObject::CreatePrototype("Arrow", indicatorTemplate->transform());
    arrow->transform()->SetLocalEulerAngles({0.f, -90.f, 0.f});  // drawn along the indicator's forward
    auto* shape = arrow->AddComponent<ShapePolygon>();
    shape->points = {{0.3f, 0.f}, {-0.2f, 0.25f}, {-0.2f, -0.25f}};
    indicator->arrowIndicator = shape;
  }
  void MakeManager() {
    GameObject* go = GameObject::Create("Offscreen");
    go->transform()->SetPosition({0.f, 500.f, 10.f});  // on the HUD, where the indicators start
    go->SetActive(false);
    manager = go->AddComponent<OffscreenEnemyManager>();
    manager->offscreenEnemyIndicatorPrefab = indicatorTemplate;
    manager->uiCamera = hudCamera;
    go->SetActive(true);
  }
  std::vector<OffscreenEnemyIndicator*> Indicators() const {
    return manager->gameObject()->GetComponentsInChildren<OffscreenEnemyIndicator>(true);
  }
  static bool ArrowShown(OffscreenEnemyIndicator* i) { return i->arrowIndicator->gameObject()->activeSelf(); }
  // A world point `pixels` to the right of the screen's right edge, level with the
  // centre, at `depth` in front of the aim camera.
  Vec3 RightOfScreen(float pixels, float depth = 20.f) const {
    return aimCamera->ScreenToWorldPoint({720.f + pixels, 640.f, depth});
  }
  // An enemy standing on the ground where `at` is, level with it.
  Enemy EnemyAt(Vec3 at) {
    at.y = 0.f;
    return MakeEnemy(at);
  }
};

TEST_F(OffscreenTest, TheArrowShowsOnlyPastThreeHundredPixelsOutside) {
  // Measured where the enemy's armature origin projects: the fixture's enemies
  // stand with it at the camera's height, so the ground point level with it is used.
  EnemyAt(RightOfScreen(200.f));
  Enemy far = EnemyAt(RightOfScreen(301.f));  // just past the threshold
  StartScene(2);
  MakeManager();
  Run(2.f);  // measured, and glided there
  auto indicators = Indicators();
  ASSERT_EQ(indicators.size(), 2u);
  for (OffscreenEnemyIndicator* i : indicators) {
    const bool isFar = i->Target() == far.character;
    EXPECT_EQ(ArrowShown(i), isFar) << (isFar ? "301 px" : "200 px");
    // It glides to the right edge and points right.
    const Vec3 screen = hudCamera->WorldToScreenPoint(i->transform()->position());
    EXPECT_NEAR(screen.x, 720.f, 8.f);
    EXPECT_NEAR(screen.y, 640.f, 60.f) << "about level with the centre (the enemy stands a little low)";
    EXPECT_NEAR(i->currentAngle(), 90.f, 6.f);
    // The arrow's tip lies right of its base on the screen.
    const Transform* arrow = i->arrowIndicator->transform();
    const Vec3 tip = hudCamera->WorldToScreenPoint(arrow->TransformPoint({0.3f, 0.f, 0.f}));
    const Vec3 base = hudCamera->WorldToScreenPoint(arrow->TransformPoint({-0.2f, 0.f, 0.f}));
    EXPECT_GT(tip.x - base.x, 10.f);
    EXPECT_LT(std::fabs(tip.y - base.y), 0.2f * (tip.x - base.x));
  }
}

TEST_F(OffscreenTest, FarBelowTheCentreTheArrowSitsAtTheBottomEdgePointingDown) {
  EnemyAt({0.f, 0.f, 10.f});
  StartScene(2);
  AimAt({0.f, 60.f, 10.f});  // looking up into the sky: the enemy is far below the view
  MakeManager();
  Run(2.f);
  ASSERT_EQ(Indicators().size(), 1u);
  OffscreenEnemyIndicator* i = Indicators()[0];
  EXPECT_TRUE(ArrowShown(i));
  EXPECT_NEAR(std::fabs(i->currentAngle()), 180.f, 3.f);
  EXPECT_NEAR(hudCamera->WorldToScreenPoint(i->transform()->position()).y, 0.f, 8.f) << "at the bottom edge";
}

TEST_F(OffscreenTest, AnEnemyBehindTheCameraGetsTheArrowOnItsOwnSide) {
  // Behind the player and to the left: a plain projection would put it right.
  EnemyAt({-8.f, 0.f, -25.f});
  StartScene(2);
  MakeManager();
  Run(2.f);
  ASSERT_EQ(Indicators().size(), 1u);
  OffscreenEnemyIndicator* i = Indicators()[0];
  EXPECT_TRUE(ArrowShown(i)) << "behind the camera is off screen";
  EXPECT_NEAR(hudCamera->WorldToScreenPoint(i->transform()->position()).x, 0.f, 8.f) << "at the left edge";
  EXPECT_GT(i->currentAngle(), -120.f);
  EXPECT_LT(i->currentAngle(), -60.f);
}

TEST_F(OffscreenTest, AnIndicatorLeavesWithItsEnemyAndNoneShowOnTheTutorialLevels) {
  Enemy far = EnemyAt(RightOfScreen(600.f));
  StartScene(2);
  MakeManager();
  Run(0.5f);
  ASSERT_EQ(Indicators().size(), 1u);
  far.character->OnDeath.Invoke();
  Run(kDt);
  EXPECT_TRUE(Indicators().empty());

  for (int level : {0, 1}) {
    Destroy(manager->gameObject());
    Destroy(FindObjectOfType<GameScene>()->gameObject());
    Run(kDt);
    StartScene(level);
    MakeManager();
    Run(0.5f);
    EXPECT_FALSE(manager->gameObject()->activeSelf()) << level;
    for (OffscreenEnemyIndicator* i : Indicators()) EXPECT_FALSE(i->arrowIndicator->gameObject()->activeInHierarchy());
  }
}

// The point used for an enemy behind the camera: mirrored back and pushed past the
// threshold, in the direction where the enemy stands.
TEST(OffscreenPoint, BehindTheCameraIsMirroredBackAndFarOutside) {
  const float W = 720.f, H = 1280.f, T = 300.f;
  // In front: unchanged.
  EXPECT_EQ(OffscreenEnemyIndicator::OffscreenPoint({100.f, 200.f, 5.f}, W, H, T), Vec3(100.f, 200.f, 5.f));
  // Behind, projected right of centre: it is really to the left.
  const Vec3 p = OffscreenEnemyIndicator::OffscreenPoint({500.f, 640.f, -5.f}, W, H, T);
  EXPECT_LE(p.x, -T);
  EXPECT_NEAR(p.y, 640.f, 1e-3f);
  // Straight behind: below the view.
  const Vec3 q = OffscreenEnemyIndicator::OffscreenPoint({360.f, 640.f, -5.f}, W, H, T);
  EXPECT_LE(q.y, -T);
  EXPECT_NEAR(OffscreenEnemyIndicator::EdgeAngle(360.f, 0.f, W, H), 180.f, 1e-3f);
  EXPECT_NEAR(OffscreenEnemyIndicator::EdgeAngle(720.f, 640.f, W, H), 90.f, 1e-3f);
}

}  // namespace
}  // namespace gametest
