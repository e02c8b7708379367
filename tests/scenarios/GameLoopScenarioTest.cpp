// The game loop on the authored levels: what a player's touches and the bot's shots
// lead to, checked through the outcome channels, the shared variables and the
// analytics log.
#include <string>
#include <vector>

#include "aiming/AimController.h"
#include "app/PlaytestBot.h"
#include "characters/BodyPart.h"
#include "characters/VoxelColorCharacter.h"
#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Level.h"
#include "flow/Player.h"
#include "hud/ShotsLeftUI.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/EventChannel.h"
#include "platform/services/PublisherSdk.h"
#include "ScenarioFixture.h"

namespace {

constexpr float kCenterX = 360.f, kCenterY = 640.f;

GameScene* Scene() { return FindObjectOfType<GameScene>(); }

int Raised(const AssetRef<EventChannel>& c) { return c ? c->raiseCount() : -1; }

// A tap in the middle of the screen: down one frame, up the next.
void Tap(ScenarioRun& run) {
  run.Press(kCenterX, kCenterY);
  run.Run(0.05f);
  run.Release();
  run.Run(0.05f);
}

TEST(GameLoopScenario, ATouchOnTheInterfaceDoesNotStartPlay) {
  ScenarioRun run(2, "Game");
  run.Run(0.5f);
  // A button of the interface under the middle of the screen, in front of its camera.
  GameObject* button = GameObject::Create("Button");
  button->layer = Layers::NameToLayer("UI");
  button->transform()->SetPosition({0.f, 500.f, 5.f});
  button->AddComponent<BoxCollider>()->size = {2.f, 2.f, 0.2f};
  run.Run(0.1f);
  Tap(run);
  EXPECT_FALSE(Scene()->firstTouch);
  EXPECT_EQ(Raised(Scene()->startPlayEvent), 0);

  Destroy(button);
  run.Run(0.1f);
  Tap(run);
  EXPECT_TRUE(Scene()->firstTouch);
  EXPECT_EQ(Raised(Scene()->startPlayEvent), 1);
}

TEST(GameLoopScenario, AnUnlimitedBudgetHidesTheCounterAndNeverIdlesOut) {
  ScenarioRun run(0, "Game");  // the first tutorial: maxBullets -1
  run.Run(1.f);
  ASSERT_LT(Scene()->currentLevel()->maxBullets, 0);
  ShotsLeftUI* counter = FindObjectOfType<ShotsLeftUI>(true);
  ASSERT_NE(counter, nullptr);
  EXPECT_FALSE(counter->gameObject()->activeInHierarchy());
  Tap(run);
  ASSERT_TRUE(Scene()->firstTouch);
  // Well past the idle rule's 3.5 s with a missile ready and no shot.
  run.Run(8.f);
  EXPECT_EQ(Raised(Scene()->failEvent), 0);
  EXPECT_TRUE(Scene()->isPlaying());
}

TEST(GameLoopScenario, ALowBudgetWithNoShotIdlesOut) {
  ScenarioRun run(2, "Game");
  run.Run(0.5f);
  Scene()->playerBullets->value = 5.f;  // as after seven shots
  Tap(run);
  EXPECT_TRUE(run.Run(8.f, [] { return Raised(Scene()->failEvent) == 1; }));
}

TEST(GameLoopScenario, AnEnemyTouchingThePlayerFailsAtOnce) {
  ScenarioRun run(2, "Game");
  run.Run(0.5f);
  Tap(run);
  ASSERT_TRUE(Scene()->firstTouch);
  VoxelColorCharacter* enemy = FindObjectOfType<VoxelColorCharacter>();
  ASSERT_NE(enemy, nullptr);
  enemy->transform()->SetPosition({0.f, 0.f, 0.2f});  // walks into the player's body
  EXPECT_TRUE(run.Run(1.f, [] { return Raised(Scene()->failEvent) == 1; }));
  EXPECT_TRUE(Player::KilledByEnemy);
  EXPECT_EQ(Raised(Scene()->winEvent), 0);
}

// Every shootable part of the active segment's enemies, hit as a matching missile would.
void ClearActiveEnemies() {
  for (BodyPart* p : FindObjectsOfType<BodyPart>())
    if (!p->IsDestroyed() && !p->indestructible) p->Hit(false);
}

TEST(GameLoopScenario, SegmentsAdvanceAndTheLastOneWins) {
  ScenarioRun run(3, "Game");  // three segments
  run.Run(0.5f);
  GameScene* scene = Scene();
  Level* level = scene->currentLevel();
  ASSERT_EQ(level->levelSegments.size(), 3u);
  Tap(run);
  for (int segment = 0; segment < 2; ++segment) {
    SCOPED_TRACE("segment " + std::to_string(segment));
    const int before = Raised(scene->levelSegmentActivatedEvent);
    ClearActiveEnemies();
    // The first check comes 5 s after the start, then one a second; the channel
    // follows 1 s after the check that moved on.
    ASSERT_TRUE(run.Run(7.f, [&] { return level->segmentIndex() == segment + 1; }));
    const float movedAt = run.engine().unscaledTime();
    EXPECT_EQ(Raised(scene->levelSegmentActivatedEvent), before);
    ASSERT_TRUE(run.Run(2.f, [&] { return Raised(scene->levelSegmentActivatedEvent) == before + 1; }));
    EXPECT_NEAR(run.engine().unscaledTime() - movedAt, 1.f, 0.1f);
    // The player runs to the segment's stand; the new segment shows 0.5 s after the move.
    Player* player = FindObjectOfType<Player>();
    ASSERT_NE(player->targetPos(), nullptr);
    run.Run(4.f);
    EXPECT_TRUE(level->levelSegments[size_t(segment + 1)]->gameObject()->activeSelf());
    EXPECT_FALSE(level->levelSegments[size_t(segment)]->gameObject()->activeSelf());
    EXPECT_EQ(Raised(scene->winEvent), 0);
  }
  ClearActiveEnemies();
  EXPECT_TRUE(run.Run(5.f, [&] { return Raised(scene->winEvent) == 1; }));
  EXPECT_EQ(GameManager::Existing()->LevelIndex, 4);
}

std::vector<std::string> AnalyticsNames() {
  std::vector<std::string> out;
  for (const AnalyticsEvent& e : PublisherSdk::Get().events()) {
    std::string s = e.event;
    for (const std::string& t : e.text) s += ":" + t;
    out.push_back(s);
  }
  return out;
}

TEST(GameLoopScenario, AnalyticsOfAWonLevelComeInOrder) {
  ScenarioRun run(2, "Game");  // shown as level 3
  run.Run(0.5f);
  Tap(run);
  ClearActiveEnemies();
  ASSERT_TRUE(run.Run(6.f, [] { return Raised(Scene()->winEvent) == 1; }));
  const std::vector<std::string> names = AnalyticsNames();
  auto at = [&](const std::string& n) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == n) return int(i);
    return -1;
  };
  const int started = at("LevelStarted:level3");
  const int gameplay = at("GameplayStarted");
  const int completed = at("LevelCompleted");
  const int bullets = at("TrackDesignEvent:Levels:BulletsLeft:level3");
  ASSERT_GE(started, 0) << ::testing::PrintToString(names);
  ASSERT_GE(gameplay, 0);
  ASSERT_GE(completed, 0);
  ASSERT_GE(bullets, 0) << ::testing::PrintToString(names);
  EXPECT_LT(at("MainMenuLoaded"), gameplay);
  EXPECT_LT(gameplay, started);
  EXPECT_LT(started, completed);
  EXPECT_LT(completed, bullets);
  EXPECT_EQ(at("LevelFailed"), -1);
  EXPECT_FLOAT_EQ(PublisherSdk::Get().events()[size_t(bullets)].value, 12.f);  // no missile spent
}

}  // namespace
