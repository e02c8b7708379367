// Every authored level and the scenes load without a data error, and the bot plays
// the first tutorial to a win, the same way twice.
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "characters/VoxelColorCharacter.h"
#include "common/PlaytestBot.h"
#include "flow/GameConfig.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Level.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Validate.h"
#include "platform/render/Camera.h"

namespace {

TEST(Content, AssetsValidate) {
  RegisterAllTypes();
  std::ostringstream out;
  EXPECT_EQ(ValidateAssets(AssetDatabase::DefaultRoot(), out), 0) << out.str();
}

TEST(Content, EveryLevelSetsUpInTheGameScene) {
  for (int level = 0; level < 6; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ScenarioRun run(level, "Game");
    run.Run(0.7f);
    EXPECT_EQ(run.engine().activeSceneName(), "Game");
    GameScene* scene = FindObjectOfType<GameScene>();
    ASSERT_NE(scene, nullptr);
    Level* lv = scene->currentLevel();
    ASSERT_NE(lv, nullptr);
    AimController* aim = scene->aimController();
    ASSERT_NE(aim, nullptr);
    ASSERT_NE(aim->Gun(), nullptr);
    ASSERT_NE(aim->aimCamera(), nullptr);
    EXPECT_EQ(Camera::main(), aim->aimCamera());
    EXPECT_FALSE(FindObjectsOfType<VoxelColorCharacter>().empty());
    EXPECT_FALSE(lv->levelSegments.empty());
    // The level's colours were recorded from real body parts.
    EXPECT_FALSE(lv->allColorsThatExisted.empty());
    EXPECT_EQ(aim->Gun()->zoomLevel > 0.f, lv->type == LevelType::Sniper);
  }
}

TEST(Content, TheLoaderOpensTheGame) {
  ScenarioRun run(-1, "Loader");
  EXPECT_TRUE(run.Run(5.f, [&] { return run.engine().activeSceneName() == "Game"; }));
  ASSERT_NE(GameManager::Existing(), nullptr);
  EXPECT_EQ(FindObjectsOfType<GameManager>(true).size(), 1u);
}

std::vector<std::string> BotLines(int levels) {
  ScenarioRun run(-1, "Loader", 0.033f, 1);
  auto* bot = run.engine().AddSystem<PlaytestBot>(levels);
  run.Run(200.f, [&] { return bot->finished(); });
  std::vector<std::string> lines;
  for (const auto& r : bot->results()) lines.push_back(PlaytestBot::FormatLine(r));
  return lines;
}

TEST(Content, TheBotWinsTheFirstTutorialAndRepeatsItself) {
  const std::vector<std::string> first = BotLines(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].rfind("level 0: won", 0), 0u) << first[0];
  EXPECT_EQ(BotLines(1), first);
}

}  // namespace
