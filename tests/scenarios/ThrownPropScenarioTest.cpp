// A thrown prop whose throw ends without a hit, on the authored game scene: the bot
// plays the last level with the pointer, and as the player runs on to the next stand a
// rock is thrown at where the player stood. The warning goes when the throw ends, the
// rock comes to rest on the ground, and the hit labels of the shots that follow stay.
#include <cstdlib>
#include <string>

#include "app/PlaytestBot.h"
#include "flow/GameScene.h"
#include "flow/Level.h"
#include "flow/Player.h"
#include "hud/HitUI.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/Rigidbody.h"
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

}  // namespace
