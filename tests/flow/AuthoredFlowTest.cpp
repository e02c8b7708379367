// The flow types as the game authors them: a scene file with the manager and a
// channel listener, a level list of level templates, a coin variable and the registry,
// loaded through the real asset database.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "flow/Index.h"
#include "flow/Register.h"
#include "platform/data/AssetDatabase.h"
#include "platform/services/EventChannel.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/Register.h"
#include "platform/services/TempSaveDir.h"

namespace {

const std::map<std::string, std::string> kFiles = {
    {"Index.json", R"({"type": "Index", "fields": {"rainbowColorCode": [1, 0, 1, 1]}})"},
    {"config/Game.json",
     R"({"type": "GameConfig", "fields": {"levels": [{"asset": "levels/L0.json"}, {"asset": "levels/L1.json"},
        {"asset": "levels/L2.json"}]}})"},
    {"levels/L0.json", R"({"name": "L0", "components": [{"type": "Level"}]})"},
    {"levels/L1.json", R"({"name": "L1", "components": [{"type": "Level"}]})"},
    {"levels/L2.json", R"({"name": "L2", "components": [{"type": "Level", "fields": {"type": "Sniper"}}]})"},
    {"vars/PlayerCoins.json", R"({"type": "IntVariable", "fields": {"initialValue": 5}})"},
    {"vars/PlayerBullets.json", R"({"type": "FloatVariable", "fields": {"initialValue": 12}})"},
    {"channels/OpenDebug.json", R"({"type": "EventChannel"})"},
    {"scenes/Game.json", R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "fields": {
            "config": {"asset": "config/Game.json"}, "playerCoins": {"asset": "vars/PlayerCoins.json"}}}]},
        {"name": "Wiring", "components": [{"type": "EventChannelListener", "fields": {
            "channel": {"asset": "channels/OpenDebug.json"},
            "response": {"calls": [{"target": {"ref": "GameManager"}, "operation": "GoToDebugScene"}]}}}]}
     ]})"},
    {"scenes/Debug.json", R"({"objects": [{"name": "DebugScreen"}]})"},
};

struct AuthoredFlowTest : ::testing::Test {
  TempSaveDir dir;
  Engine engine;
  AssetDatabase* db = nullptr;
  void SetUp() override {
    RegisterFlowTypes();
    RegisterServicesTypes();
    db = engine.AddSystem<AssetDatabase>("test-assets");
    db->SetFileReader([](const std::string& path, std::string& text) {
      for (const auto& [name, content] : kFiles)
        if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) {
          text = content;
          return true;
        }
      return false;
    });
  }
  void TearDown() override { PrefsStore::Unload(); }
};

TEST_F(AuthoredFlowTest, SceneDataWiresTheManagerTheRegistryAndAChannel) {
  ASSERT_TRUE(engine.LoadSceneNow("Game"));
  engine.Frame(1.f / 60.f);
  GameManager* gm = GameManager::Instance();
  ASSERT_EQ(gm->gameObject()->name, "GameManager");  // the scene's copy, not a made one
  EXPECT_EQ(gm->FirstSniperLevelIndex(), 2);
  EXPECT_EQ(gm->playerCoins->value, 0);  // the stored balance (none yet), not the asset's 5
  ASSERT_NE(gm->GetLevel(), nullptr);
  EXPECT_EQ(gm->GetLevel()->gameObject()->name, "L0");
  gm->LevelIndex = 7;
  EXPECT_EQ(gm->GetLevel()->gameObject()->name, "L1");  // three levels: the whole list loops

  ASSERT_NE(Index::instance(), nullptr);
  EXPECT_EQ(Index::instance()->rainbowColorCode, Color(1.f, 0.f, 1.f, 1.f));
  auto* bullets = db->Load<FloatVariable>("vars/PlayerBullets.json");
  ASSERT_NE(bullets, nullptr);
  EXPECT_EQ(bullets->value, 12.f);  // set from initialValue on load

  auto* openDebug = db->Load<EventChannel>("channels/OpenDebug.json");
  ASSERT_NE(openDebug, nullptr);
  openDebug->Raise();
  engine.Frame(1.f / 60.f);
  EXPECT_EQ(SceneManager::activeSceneName(), "Debug");
  EXPECT_EQ(GameManager::Instance(), gm);
  EXPECT_EQ(openDebug->listenerCount(), 0);  // the listener went with the game scene

  // Back to the game: the scene's new manager gives way to the survivor.
  engine.LoadSceneNow("Game");
  engine.Frame(1.f / 60.f);
  EXPECT_EQ(GameManager::Instance(), gm);
  EXPECT_EQ(gm->LevelIndex, 7);
  EXPECT_EQ(FindObjectsOfType<GameManager>(true).size(), 1u);
  EXPECT_EQ(openDebug->listenerCount(), 1);
}

}  // namespace
