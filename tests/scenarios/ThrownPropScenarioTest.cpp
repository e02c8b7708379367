// The thrown-prop warning on the authored game scene. A throw that ends without a hit:
// the bot plays the last level with the pointer, and as the player runs on to the next
// stand a rock is thrown at where the player stood; the warning goes when the throw
// ends, the rock comes to rest on the ground, and the hit labels of the shots that
// follow stay. And the warning's layout on the screen shapes a player meets.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/PlaytestBot.h"
#include "flow/GameScene.h"
#include "flow/Level.h"
#include "flow/Player.h"
#include "hud/HitUI.h"
#include "platform/data/AssetDatabase.h"
#include "platform/core/Screen.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"
#include "platform/render/RenderSystem.h"
#include "props/DangerUI.h"
#include "props/Throwable.h"
#include "ScenarioFixture.h"

namespace {

constexpr int kSiege = 23;  // three segments, the player runs between them

// A hit label that is on screen, not one removing itself.
bool HitLabelShown() {
  for (HitUI* h : FindObjectsOfType<HitUI>())
    if (!h->gameObject()->IsDestroying()) return true;
  return false;
}

// With CHROMASHOT_SCENARIO_SHOTS set to a folder, the run is drawn and screenshots of
// the warning in flight and of the play after it go there.
const char* ShotsFolder() { return std::getenv("CHROMASHOT_SCENARIO_SHOTS"); }

void Shot(ScenarioRun& run, const char* name) {
  if (run.rendering && ShotsFolder()) run.session->render()->Screenshot(std::string(ShotsFolder()) + "/" + name);
}

TEST(ThrownPropScenario, AThrowThatEndsWithoutAHitTakesItsWarningAndTheRockLies) {
  ScenarioRun run(kSiege, "Game", 0.033f, 1, ShotsFolder() ? Vec2(720.f, 1280.f) : Vec2(0.f));
  auto* bot = run.engine().AddSystem<PlaytestBot>(1);
  run.Run(0.5f);
  GameScene* scene = FindObjectOfType<GameScene>();
  ASSERT_NE(scene, nullptr);
  Level* level = scene->currentLevel();
  Player* player = FindObjectOfType<Player>();
  DangerUI* danger = FindObjectOfType<DangerUI>(true);
  ASSERT_TRUE(level && player && danger);
  ASSERT_GE(level->levelSegments.size(), 3u);

  // The bot clears the first two segments; the player sets off for the last stand.
  ASSERT_TRUE(run.Run(120.f, [&] { return level->segmentIndex() == 2 && player->running(); }))
      << PlaytestBot::FormatSummary(bot->results());
  const Vec3 stood = player->transform()->position();
  const Vec3 ahead = player->targetPos()->position() - stood;
  const Vec3 along = glm::normalize(Vec3(ahead.x, 0.f, ahead.z));
  const Vec3 side(along.z, 0.f, -along.x);

  // A rock thrown from beside and behind the stand just left, at where the player stood.
  AssetDatabase* db = run.engine().GetSystem<AssetDatabase>();
  ASSERT_NE(db, nullptr);
  const Vec3 from = stood - along * 3.f + side * 4.f + Vec3(0.f, 3.f, 0.f);
  GameObject* hand = GameObject::Create("Hand");
  hand->transform()->SetPosition(from);
  GameObject* rockObject = db->InstantiateTemplate("props/ThrowRock.json", from, kIdentityQuat);
  ASSERT_NE(rockObject, nullptr);
  Throwable* rock = rockObject->GetComponent<Throwable>();
  run.engine().Frame();
  rock->PickUp(hand);
  rock->Throw();
  ASSERT_TRUE(rock->IsThrown());

  // Near its aim point from the start: the world slows and the warning goes up.
  ASSERT_TRUE(run.Run(1.f, [&] { return danger->warningShown(); }));
  EXPECT_EQ(danger->target(), rock);
  run.Run(1.5f);
  ASSERT_TRUE(rock->IsThrown());
  Shot(run, "thrown-prop-flying.png");

  ASSERT_TRUE(run.Run(12.f, [&] { return !rock->IsThrown(); }));
  EXPECT_FALSE(rock->IsDestroyed()) << "the rock was shot: the throw did not end on its own";
  EXPECT_FALSE(Player::KilledByEnemy);
  run.Run(0.1f);
  EXPECT_FALSE(danger->warningShown()) << "the warning stayed up after the throw ended";
  EXPECT_EQ(danger->target(), nullptr);

  // The rock lies on the ground where the player stood (the ground's top is at 0),
  // and stays there.
  run.Run(3.f);
  const float restY = rock->transform()->position().y;
  EXPECT_GT(restY, -0.05f);
  EXPECT_LT(restY, 1.f);
  run.Run(3.f);
  EXPECT_NEAR(rock->transform()->position().y, restY, 0.02f);

  // The bot plays on at the last stand: its hits show their labels, which stay up.
  int framesWithLabel = 0;
  run.Run(60.f, [&] {
    framesWithLabel += HitLabelShown() ? 1 : 0;
    return bot->finished() || framesWithLabel >= 10;
  });
  EXPECT_GE(framesWithLabel, 10) << "no hit label stayed on screen";
  Shot(run, "thrown-prop-ended.png");
  EXPECT_FALSE(danger->warningShown());
}

// The warning and its arrows are laid out on the interface like the rest of the HUD: on
// every screen shape the player can meet, the text and each arrow lie inside the window.
struct WarningLayoutTest : ::testing::TestWithParam<Vec2> {};

// The screen rectangle the label's ink covers, seen through the interface camera.
bool InkOnScreen(const TextLabel* label, const Camera* ui, std::string& where) {
  Vec2 lo, hi;
  label->MeasureInk(lo, hi);
  const Vec3 p = label->transform()->position();
  const Vec3 a = ui->WorldToScreenPoint(p + Vec3(lo.x, lo.y, 0.f));
  const Vec3 b = ui->WorldToScreenPoint(p + Vec3(hi.x, hi.y, 0.f));
  const float w = float(Screen::width()), h = float(Screen::height());
  where = "'" + label->text + "' from (" + std::to_string(int(a.x)) + ", " + std::to_string(int(a.y)) + ") to (" +
          std::to_string(int(b.x)) + ", " + std::to_string(int(b.y)) + ") on " + std::to_string(int(w)) + "x" +
          std::to_string(int(h));
  return hi.x > lo.x && std::min(a.x, b.x) >= 0.f && std::max(a.x, b.x) <= w && std::min(a.y, b.y) >= 0.f &&
         std::max(a.y, b.y) <= h;
}

TEST_P(WarningLayoutTest, TheWarningAndItsArrowsLieInsideTheWindow) {
  ScenarioRun run(kSiege, "Game", 0.033f, 1, {0.f, 0.f}, GetParam());
  run.Run(0.5f);
  DangerUI* danger = FindObjectOfType<DangerUI>(true);
  Camera* ui = GameObject::FindWithTag("UICamera")->GetComponent<Camera>();
  Camera* view = Camera::main();
  ASSERT_TRUE(danger && ui && view);
  AssetDatabase* db = run.engine().GetSystem<AssetDatabase>();
  GameObject* rock = db->InstantiateTemplate("props/ThrowRock.json", Vec3(0.f, 1.f, 20.f), kIdentityQuat);
  ASSERT_NE(rock, nullptr);
  danger->Show(rock);
  // The rock in the middle of the view, then at its left and right edges.
  const struct {
    float viewportX;
    GameObject* shown;
  } places[] = {{0.5f, danger->content.get()}, {0.05f, danger->leftArrow.get()}, {0.95f, danger->rightArrow.get()}};
  for (const auto& place : places) {
    const Ray r = view->ScreenPointToRay({place.viewportX * float(Screen::width()), 0.5f * float(Screen::height())});
    rock->transform()->SetPosition(r.origin + r.direction * 20.f);
    run.Run(0.1f);
    ASSERT_TRUE(place.shown->activeInHierarchy()) << place.shown->name;
    for (GameObject* g : {danger->content.get(), place.shown}) {
      std::string where;
      EXPECT_TRUE(InkOnScreen(g->GetComponent<TextLabel>(), ui, where)) << where;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WarningLayoutTest,
                         ::testing::Values(Vec2(720.f, 1280.f), Vec2(360.f, 640.f), Vec2(1280.f, 720.f),
                                           Vec2(1179.f, 2556.f), Vec2(768.f, 1024.f)),
                         [](const ::testing::TestParamInfo<Vec2>& info) {
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

}  // namespace
