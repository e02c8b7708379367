#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "common/FloatVariable.h"
#include "common/IntVariable.h"
#include "flow/GameConfig.h"
#include "flow/GameManager.h"
#include "flow/Index.h"
#include "flow/Level.h"
#include "flow/Register.h"
#include "platform/core/Operations.h"
#include "platform/services/Haptics.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/TempSaveDir.h"

namespace {

// A run of the game: an engine whose "Game" scene holds a GameManager wired to a
// level list and a coin variable. Restart() ends the run and starts a new one on the
// same save directory, as quitting and launching the game again would.
struct GameManagerTest : ::testing::Test {
  TempSaveDir dir;
  std::unique_ptr<Engine> engine;
  GameConfig* config = nullptr;
  IntVariable* coins = nullptr;
  std::vector<LevelType> levelTypes = std::vector<LevelType>(10, LevelType::Standard);
  int gameLoads = 0;
  // Runs inside the "Game" scene's creation, after the manager, as a game scene's own
  // set-up would.
  std::function<void(GameManager*)> inScene;

  void SetUp() override {
    RegisterFlowTypes();
    Start();
  }
  void TearDown() override {
    engine.reset();
    PrefsStore::Unload();
  }

  void Start() {
    engine = std::make_unique<Engine>();
    config = engine->CreateAsset<GameConfig>();
    for (size_t i = 0; i < levelTypes.size(); ++i) {
      GameObject* proto = GameObject::CreatePrototype("Level" + std::to_string(i));
      proto->AddComponent<Level>()->type = levelTypes[i];
      config->levels.push_back(proto->GetComponent<Level>());
    }
    coins = engine->CreateAsset<IntVariable>();
    coins->OnAfterDeserialize();
    // Stand-ins for data files, held here across scene loads.
    engine->KeepAsset(config);
    engine->KeepAsset(coins);
    engine->RegisterScene("Game", [this] {
      ++gameLoads;
      GameObject::Create("Stand");
      auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
      gm->config = config;
      gm->playerCoins = coins;
      if (inScene) inScene(gm);
    });
    engine->RegisterScene("Debug", [] { GameObject::Create("DebugScreen"); });
    engine->LoadSceneNow("Game");
    engine->Frame(1.f / 60.f);  // the manager's start-up
  }
  void Restart() {
    engine.reset();
    PrefsStore::Unload();
    Start();
  }
  GameManager* gm() { return GameManager::Instance(); }
  int Stored(const char* key) { return PrefsStore::GetInt(key, -999); }
};

TEST_F(GameManagerTest, FreshInstall) {
  EXPECT_EQ(gm()->LevelIndex, 0);
  EXPECT_EQ(coins->value, 0);
  EXPECT_EQ(gm()->CurrentWeapon.WeaponId, "01");
  EXPECT_EQ(gm()->CurrentWeapon.Stability, 1);
  EXPECT_EQ(gm()->CurrentWeapon.BulletSpeed, 1);
  EXPECT_EQ(gm()->CurrentWeapon.ReloadSpeed, 1);
  EXPECT_EQ(gm()->FirstSniperLevelIndex(), 0);  // no Sniper level in the list
  EXPECT_FALSE(Haptics::enabled());
  EXPECT_FALSE(PrefsStore::HasKey("LevelIndex"));  // loading writes nothing
  for (int i : {0, 1, 2, 3}) {
    gm()->LevelIndex = i;
    EXPECT_EQ(gm()->IsTutorial(), i < 2) << i;
  }
}

TEST_F(GameManagerTest, FirstSniperLevelIsFound) {
  levelTypes = {LevelType::Standard, LevelType::Standard, LevelType::Standard, LevelType::Standard,
                LevelType::Sniper,   LevelType::Standard, LevelType::Sniper};
  Restart();
  EXPECT_EQ(gm()->FirstSniperLevelIndex(), 4);
}

TEST_F(GameManagerTest, LevelChoice) {
  struct Case {
    int n;
    int index;
    int entry;  // -1: no level
  };
  const Case cases[] = {
      {10, 0, 0}, {10, 9, 9}, {10, 10, 3}, {10, 11, 4}, {10, 16, 9}, {10, 17, 3}, {10, 1000, 3 + 997 % 7},
      {3, 5, 2},  {3, 2, 2},  {1, 7, 0},   {4, 4, 3},   {4, 9, 3},   {0, 0, -1},  {0, 5, -1},
  };
  for (const Case& c : cases) {
    std::vector<GameConfig::Entry> all = config->levels;
    config->levels.assign(all.begin(), all.begin() + c.n);
    gm()->LevelIndex = c.index;
    Level* expected = c.entry < 0 ? nullptr : all[size_t(c.entry)].level.get();
    EXPECT_EQ(gm()->GetLevel(), expected) << "n = " << c.n << ", index " << c.index;
    config->levels = all;
  }
}

TEST_F(GameManagerTest, PurchaseSavesAllFiveKeys) {
  gm()->LevelIndex = 4;
  gm()->AddCoins(500);
  // An upgrade: pay, raise the stat, save.
  gm()->AddCoins(-150);
  gm()->CurrentWeapon.BulletSpeed += 1;
  gm()->Save();
  Restart();
  EXPECT_EQ(Stored("LevelIndex"), 4);
  EXPECT_EQ(Stored("PlayerCoins"), 350);
  EXPECT_EQ(Stored("WeaponStat_01_Stability"), 1);
  EXPECT_EQ(Stored("WeaponStat_01_BulletSpeed"), 2);
  EXPECT_EQ(Stored("WeaponStat_01_ReloadSpeed"), 1);
  EXPECT_EQ(PrefsStore::All().size(), 5u);  // nothing else is stored
  EXPECT_EQ(gm()->LevelIndex, 4);
  EXPECT_EQ(coins->value, 350);
  EXPECT_EQ(gm()->CurrentWeapon.BulletSpeed, 2);
}

TEST_F(GameManagerTest, AKeptRewardIsStoredWithTheLevelAndPaidOnceAtTheNextStart) {
  // A save from before the kept reward: the five keys only. It loads as it was.
  PrefsStore::SetInt("LevelIndex", 6);
  PrefsStore::SetInt("PlayerCoins", 120);
  PrefsStore::Flush();
  Restart();
  EXPECT_EQ(gm()->LevelIndex, 6);
  EXPECT_EQ(coins->value, 120);
  EXPECT_EQ(gm()->pendingReward(), 0);
  // A win: the next level and its reward in one save; the game is quit before NEXT.
  gm()->LevelIndex = 7;
  gm()->KeepReward(230);
  gm()->Save();
  EXPECT_EQ(Stored("LevelIndex"), 7);
  EXPECT_EQ(Stored("PendingReward"), 230);
  Restart();
  EXPECT_EQ(coins->value, 350);
  EXPECT_EQ(Stored("PlayerCoins"), 350);
  EXPECT_FALSE(PrefsStore::HasKey("PendingReward"));
  EXPECT_EQ(gm()->PayReward(), 0) << "paid twice";
  Restart();
  EXPECT_EQ(coins->value, 350);
}

TEST_F(GameManagerTest, ClaimedCoinsSurviveQuittingBeforeTheNextSave) {
  coins->value = 100;
  gm()->Save();
  gm()->AddCoins(75);  // the win screen's claim; no Save() follows
  Restart();
  EXPECT_EQ(coins->value, 175);
}

TEST_F(GameManagerTest, ResetFromTheDebugScreenIsAFreshInstallAtOnce) {
  gm()->LevelIndex = 12;
  gm()->DebugMode = true;
  coins->value = 900;
  gm()->CurrentWeapon = {"01", 3, 2, 4};
  gm()->Save();
  // What the debug screen's reset does.
  PrefsStore::DeleteAll();
  gm()->LevelIndex = 0;
  gm()->DebugMode = false;
  gm()->Load();
  EXPECT_EQ(gm()->LevelIndex, 0);
  EXPECT_EQ(coins->value, 0);
  EXPECT_EQ(gm()->CurrentWeapon.Stability, 1);
  EXPECT_EQ(gm()->CurrentWeapon.ReloadSpeed, 1);
  EXPECT_EQ(gm()->CurrentWeapon.BulletSpeed, 1);
  Restart();  // and it stays reset
  EXPECT_EQ(gm()->LevelIndex, 0);
  EXPECT_EQ(coins->value, 0);
  EXPECT_EQ(gm()->CurrentWeapon.Stability, 1);
}

// A damaged or hand-edited save is read within the ranges the game works in: a stat
// far past any cap would make missiles pass through their targets and the price of
// its next step overflow; a balance below 0 is not one play can reach.
TEST_F(GameManagerTest, StoredValuesAreHeldToTheirRanges) {
  struct Case {
    int level, coins, stability, bulletSpeed, reloadSpeed;  // stored
    int levelRead, coinsRead, stabilityRead, bulletSpeedRead, reloadSpeedRead;
  } cases[] = {
      {-2, -40, 0, -3, 7, 0, 0, 1, 1, 7},
      {INT_MAX, INT_MAX, INT_MAX, 101, 100, INT_MAX, INT_MAX, WeaponStats::kMaxLevel, WeaponStats::kMaxLevel, 100},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stability);
    PrefsStore::SetInt("LevelIndex", c.level);
    PrefsStore::SetInt("PlayerCoins", c.coins);
    PrefsStore::SetInt("WeaponStat_01_Stability", c.stability);
    PrefsStore::SetInt("WeaponStat_01_BulletSpeed", c.bulletSpeed);
    PrefsStore::SetInt("WeaponStat_01_ReloadSpeed", c.reloadSpeed);
    PrefsStore::Flush();
    Restart();
    EXPECT_EQ(gm()->LevelIndex, c.levelRead);
    EXPECT_EQ(coins->value, c.coinsRead);
    EXPECT_EQ(gm()->CurrentWeapon.Stability, c.stabilityRead);
    EXPECT_EQ(gm()->CurrentWeapon.BulletSpeed, c.bulletSpeedRead);
    EXPECT_EQ(gm()->CurrentWeapon.ReloadSpeed, c.reloadSpeedRead);
    EXPECT_NE(gm()->GetLevel(), nullptr);
  }
}

// Coins added or spent stop at the ends of the balance's range instead of wrapping: a
// win on a full wallet keeps it full, and what is saved is that.
TEST_F(GameManagerTest, CoinArithmeticSaturates) {
  struct Case {
    int balance;
    int add;
    int after;
  } cases[] = {
      {INT_MAX, 465, INT_MAX}, {INT_MAX - 10, INT_MAX, INT_MAX}, {100, -150, 0}, {100, INT_MIN, 0}, {100, 50, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.add));
    coins->value = c.balance;
    gm()->AddCoins(c.add);
    EXPECT_EQ(coins->value, c.after);
    EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", -1), c.after);
  }
}

// A game scene that is the first scene asks for its level while the scene is being
// made, before the manager's first frame: it gets the level of the saved progress.
TEST_F(GameManagerTest, LevelAskedForBeforeTheFirstFrameFollowsTheSavedProgress) {
  gm()->LevelIndex = 4;
  gm()->Save();
  Level* asked = nullptr;
  int indexSeen = -1;
  inScene = [&](GameManager* m) {
    asked = m->GetLevel();
    indexSeen = m->LevelIndex;
  };
  Restart();
  EXPECT_EQ(indexSeen, 4);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked, config->LevelAt(4));
  EXPECT_EQ(gm()->LevelIndex, 4);
}

TEST_F(GameManagerTest, LoadKeepsTheInMemoryLevelIndexWhenNoneIsStored) {
  gm()->LevelIndex = 6;
  gm()->Load();
  EXPECT_EQ(gm()->LevelIndex, 6);
}

// ---- the singleton --------------------------------------------------------------

TEST_F(GameManagerTest, SurvivorKeepsItsStateAcrossReloadsAndTheNewCopyDestroysItself) {
  GameManager* first = gm();
  first->LevelIndex = 5;
  first->DebugMode = true;
  Haptics::SetEnabled(true);  // a copy whose start-up ran would switch it off again
  Operations::Invoke(first, "LoadScene");
  engine->Frame(1.f / 60.f);
  EXPECT_EQ(gameLoads, 2);
  engine->RunFrames(3, 1.f / 60.f);
  EXPECT_EQ(gm(), first);
  EXPECT_EQ(first->LevelIndex, 5);
  EXPECT_TRUE(first->DebugMode);
  EXPECT_TRUE(first->gameObject()->survivesSceneLoad());
  EXPECT_EQ(FindObjectsOfType<GameManager>(true).size(), 1u);
  EXPECT_TRUE(Haptics::enabled());
  EXPECT_EQ(GameObject::Find("Stand") != nullptr, true);  // the rest of the scene came back
}

TEST_F(GameManagerTest, GoToDebugScene) {
  GameManager* first = gm();
  EXPECT_TRUE(Operations::Invoke(first->gameObject(), "GoToDebugScene"));
  engine->Frame(1.f / 60.f);
  EXPECT_EQ(SceneManager::activeSceneName(), "Debug");
  EXPECT_EQ(gm(), first);
  EXPECT_EQ(GameObject::Find("Stand"), nullptr);
}

TEST(SingletonTest, InstanceMakesAnObjectNamedAfterTheTypeWhenThereIsNone) {
  Engine engine;
  engine.RegisterScene("Game", [] { GameObject::Create("Copy")->AddComponent<GameManager>(); });
  GameManager* made = GameManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name, "GameManager");
  EXPECT_TRUE(made->gameObject()->survivesSceneLoad());
  EXPECT_EQ(GameManager::Instance(), made);
  engine.LoadSceneNow("Game");
  engine.Frame(1.f / 60.f);
  EXPECT_EQ(GameManager::Instance(), made);
  EXPECT_EQ(GameObject::Find("Copy"), nullptr);
  EXPECT_EQ(FindObjectsOfType<GameManager>(true).size(), 1u);
}

TEST(SingletonTest, EachEngineStartsWithAnEmptySlot) {
  {
    Engine engine;
    GameManager::Instance();
  }
  Engine engine;
  EXPECT_EQ(GameManager::Existing(), nullptr);
  GameObject* go = GameObject::Create("Scene copy");
  auto* gm = go->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Instance(), gm);  // found, not made
  EXPECT_EQ(AllGameObjects().size(), 1u);
}

// ---- the registry and the variables ---------------------------------------------

TEST(IndexTest, MissingRegistryReadsEmptyAndIsLoadedAgainOnEachCall) {
  Engine engine;
  int loads = 0;
  Index* available = nullptr;
  engine.SetAssetLoader([&](const std::string& path) -> Asset* {
    ++loads;
    EXPECT_EQ(path, "Index.json");
    return available;
  });
  EXPECT_EQ(Index::instance(), nullptr);
  EXPECT_EQ(Index::instance(), nullptr);
  EXPECT_EQ(loads, 2);
  available = engine.CreateAsset<Index>();
  available->rainbowColorCode = Color(1.f, 0.f, 1.f, 1.f);
  EXPECT_EQ(Index::instance(), available);
  EXPECT_EQ(Index::instance()->rainbowColorCode, Color(1.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(loads, 3);  // loaded once, then kept
}

TEST_F(GameManagerTest, VariableKeepsItsLiveValueAcrossSceneReloads) {
  auto* bullets = engine->CreateAsset<FloatVariable>();
  engine->KeepAsset(bullets);
  bullets->initialValue = 12.f;
  bullets->OnAfterDeserialize();
  EXPECT_EQ(bullets->value, 12.f);
  bullets->value = 3.f;
  gm()->LoadScene();
  engine->Frame(1.f / 60.f);
  EXPECT_EQ(bullets->value, 3.f);
  EXPECT_EQ(bullets->initialValue, 12.f);
}

}  // namespace
