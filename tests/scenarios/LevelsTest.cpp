// Every authored level and the scenes load without a data error, and the bot plays
// the first tutorial to a win, the same way twice.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "aiming/AimController.h"
#include "app/App.h"
#include "app/NavBake.h"
#include "aiming/PlayerGun.h"
#include "app/PlaytestBot.h"
#include "characters/VoxelColorCharacter.h"
#include "flow/GameConfig.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Level.h"
#include "flow/LevelColorCheck.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Validate.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "ScenarioFixture.h"

namespace {

TEST(Content, AssetsValidate) {
  RegisterAllTypes();
  std::ostringstream out;
  auto checks = [](AssetDatabase& db, std::vector<std::string>& problems) {
    CheckLevelColors(db, problems);
    CheckLevelList(db, problems);
    CheckBakedNavMeshes(db, problems);
  };
  EXPECT_EQ(ValidateAssets(AssetDatabase::DefaultRoot(), out, checks), 0) << out.str();
}

TEST(Content, EveryLevelSetsUpInTheGameScene) {
  for (int level = 0; level < 6; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Log::ResetCounts();
    ScenarioRun run(level, "Game");
    run.Run(0.7f);
    EXPECT_EQ(Log::ErrorCount(), 0);
    EXPECT_EQ(Log::WarningCount(), 0);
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
    // Each figure is drawn where its enemy stands: its bones are the enemy's own.
    for (VoxelColorCharacter* e : FindObjectsOfType<VoxelColorCharacter>()) {
      SkinnedMeshRenderer* r = e->gameObject()->GetComponentInChildren<SkinnedMeshRenderer>();
      ASSERT_NE(r, nullptr);
      ASSERT_NE(r->rootBone.get(), nullptr);
      EXPECT_TRUE(r->rootBone->IsChildOf(e->transform())) << e->gameObject()->name;
    }
    EXPECT_FALSE(lv->levelSegments.empty());
    // The level's colours were recorded from real body parts.
    EXPECT_FALSE(lv->allColorsThatExisted.empty());
    EXPECT_EQ(aim->Gun()->zoomLevel > 0.f, lv->type == LevelType::Sniper);
  }
}

// A level start loads its surface from the tile baked for it: nothing is built, for
// any level of the list (the game and the bake describe the surface alike).
TEST(Content, EveryLevelStartsOnItsBakedNavigationMesh) {
  size_t levels = 0;
  for (size_t level = 0; level == 0 || level < levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    NavMeshCache::Clear();
    ScenarioRun run(int(level), "Game");
    if (levels == 0) levels = GameManager::Instance()->config->levels.size();
    GameScene* scene = FindObjectOfType<GameScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->currentLevel(), nullptr);
    EXPECT_TRUE(scene->currentLevel()->navMeshInstance().valid());
    EXPECT_EQ(NavMeshCache::stats().builds, 0);
    EXPECT_EQ(NavMeshCache::stats().bakedHits, 1);
  }
  EXPECT_GT(levels, size_t(20));
}

// The start builds the list's levels only up to the first sniper level (the win
// screen's progress needs its place), one a frame so that no frame builds them all;
// every other level is built when first asked for, once.
TEST(Content, LevelsAreBuiltWhenFirstAskedFor) {
  ScenarioRun run(0, "Game");
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  GameConfig* config = gm->config.get();
  ASSERT_NE(config, nullptr);
  auto built = [&] {
    size_t n = 0;
    for (const GameConfig::Entry& e : config->levels) n += e.level ? 1 : 0;
    return n;
  };
  run.Frames(1);
  EXPECT_EQ(built(), size_t(1)) << "the first frame builds only the level it plays";
  run.Frames(2);
  EXPECT_EQ(built(), size_t(3));
  run.Run(0.3f);
  const size_t sniper = size_t(gm->firstSniperLevelIndex);
  ASSERT_GT(sniper, size_t(2));
  EXPECT_EQ(built(), sniper + 1) << "built up to the first sniper level and no further";
  EXPECT_EQ(gm->FirstSniperLevelIndex(), int(sniper));
  ASSERT_GT(config->levels.size(), sniper + 1);
  EXPECT_EQ(config->LevelAt(sniper)->type, LevelType::Sniper);
  const size_t last = config->levels.size() - 1;
  EXPECT_FALSE(config->levels[last].level) << "the last level was built at start";
  Level* level = config->LevelAt(last);
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->gameObject()->isPrototype());
  EXPECT_EQ(config->LevelAt(last), level);
  EXPECT_EQ(config->LevelAt(config->levels.size()), nullptr);
}

// validate names each entry of the level list that is not a level template.
TEST(Content, TheLevelListNamesLevelTemplates) {
  RegisterAllTypes();
  const std::map<std::string, std::string> files = {
      {"GameConfig.json",
       R"({"type": "GameConfig", "fields": {"levels": [{"asset": "levels/A.json"}, {"asset": "levels/Gone.json"}, {"asset": "levels/Plain.json"}]}})"},
      {"levels/A.json", R"({"name": "A", "components": [{"type": "Level"}]})"},
      {"levels/Plain.json", R"({"name": "Plain"})"},
  };
  Engine engine;
  AssetDatabase db("fixture-assets", false);
  db.SetReportToLog(false);
  db.SetFileReader([&](const std::string& path, std::string& text) {
    auto it = files.find(path);
    if (it == files.end()) return false;
    text = it->second;
    return true;
  });
  std::vector<std::string> out;
  CheckLevelList(db, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "GameConfig.json: levels[1].asset: expected a level template file, found no 'levels/Gone.json'");
  EXPECT_EQ(out[1], "GameConfig.json: levels[2].asset: expected a level template, 'levels/Plain.json' has no Level on its root");
}

TEST(Content, TheLoaderOpensTheGame) {
  ScenarioRun run(-1, "Loader");
  EXPECT_TRUE(run.Run(5.f, [&] { return run.engine().activeSceneName() == "Game"; }));
  ASSERT_NE(GameManager::Existing(), nullptr);
  EXPECT_EQ(FindObjectsOfType<GameManager>(true).size(), 1u);
}

// The first level as a player sees it: the enemy in the middle of the view, in its
// two colours, under a sky that is brighter above than at the horizon.
TEST(Content, TheFirstLevelShowsItsEnemyInItsColours) {
  ScenarioRun run(0, "Game", 0.033f, 1, {180.f, 320.f});
  if (!run.rendering) GTEST_SKIP() << "no offscreen rendering here";
  run.Run(3.f);
  const std::vector<uint8_t> px = run.session->render()->ReadPixels();
  ASSERT_EQ(px.size(), size_t(180 * 320 * 4));
  auto at = [&](int x, int y) { return &px[size_t((y * 180 + x) * 4)]; };
  int red = 0, blue = 0;
  // The middle of the view, above the launcher in the lower right.
  for (int y = 110; y < 220; ++y)
    for (int x = 55; x < 125; ++x) {
      const uint8_t* p = at(x, y);
      red += p[0] > 150 && p[1] < 80 && p[2] < 80;
      blue += p[2] > 150 && p[0] < 80 && p[1] < 140;
    }
  EXPECT_GT(red, 40);
  EXPECT_GT(blue, 10);
  const uint8_t* top = at(90, 315);
  const uint8_t* horizon = at(5, 170);
  EXPECT_GT(top[2], top[0]);                     // blue sky
  EXPECT_GT(int(horizon[0]), int(top[0]) + 30);  // paler towards the horizon
}

std::vector<std::string> BotLines(int levels) {
  ScenarioRun run(-1, "Loader", 0.033f, 1);
  auto* bot = run.engine().AddSystem<PlaytestBot>(levels);
  run.Run(200.f, [&] { return bot->finished(); });
  std::vector<std::string> lines;
  for (const auto& r : bot->results()) lines.push_back(PlaytestBot::FormatLine(r));
  return lines;
}

// Both tutorials in a row (the scene reloaded in between), the same way twice.
TEST(Content, TheBotWinsTheTutorialsAndRepeatsItself) {
  const std::vector<std::string> first = BotLines(2);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].rfind("level 0: won", 0), 0u) << first[0];
  EXPECT_EQ(first[1].rfind("level 1: won", 0), 0u) << first[1];
  EXPECT_EQ(BotLines(2), first);
}

// A scene in which no level ever comes up (data gone wrong): each wait ends as a
// level that timed out, the scene is tried again, and the run reaches its end.
TEST(Content, TheBotGivesUpOnALevelThatNeverStartsAndGoesOn) {
  ScenarioRun run(-1, "Empty", 0.05f, 1);
  auto* bot = run.engine().AddSystem<PlaytestBot>(2);
  bot->levelTimeLimit = 2.f;
  EXPECT_TRUE(run.Run(10.f, [&] { return bot->finished(); }));
  ASSERT_EQ(bot->results().size(), 2u);
  for (const auto& r : bot->results()) EXPECT_EQ(r.outcome, "timeout");
  EXPECT_NE(PlaytestBot::FormatSummary(bot->results()).find("2 timed out"), std::string::npos);
}

// An idle bot starts the level and never fires: the enemies reach it and the level is
// lost, and its line tells how long after the first touch that was.
TEST(Content, TheIdleBotLosesAndTimesTheEnemiesArrival) {
  ScenarioRun run(4, "Game", 0.033f, 1);
  auto* bot = run.engine().AddSystem<PlaytestBot>(1);
  bot->idle = true;
  run.Run(60.f, [&] { return bot->finished(); });
  ASSERT_EQ(bot->results().size(), 1u);
  const PlaytestBot::LevelResult& r = bot->results()[0];
  EXPECT_EQ(r.outcome, "lost");
  EXPECT_EQ(r.shots, 0);
  EXPECT_TRUE(r.playerReached);
  EXPECT_GT(r.secondsFromTouch, 1.f);
  // The touch came after the level began, so the time from it is the shorter one.
  EXPECT_LT(r.secondsFromTouch, r.seconds);
  EXPECT_NE(PlaytestBot::FormatLine(r).find(" s after the first touch, player reached"), std::string::npos);
}

}  // namespace
