#include "flow/GameManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/LaunchOptions.h"
#include "platform/services/Haptics.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/PublisherSdk.h"
#include "props/Destructible.h"

void GameManager::Fields(FieldVisitor& v) {
  Visit(v, "GameScene", GameScene);
  Visit(v, "LevelIndex", LevelIndex);
  Visit(v, "DebugMode", DebugMode);
  Visit(v, "config", config);
  Visit(v, "playerCoins", playerCoins);
  Visit(v, "activeLevel", activeLevel);
  Visit(v, "CurrentWeapon", CurrentWeapon);
  Visit(v, "firstSniperLevelIndex", firstSniperLevelIndex);
}

void GameManager::CollectProblems(std::vector<std::string>& out) const {
  if (!config.WasSet()) out.push_back("config: expected the game config (e.g. {\"asset\": \"GameConfig.json\"})");
}

void GameManager::Awake() {
  Singleton<GameManager>::Awake();
  if (IsDuplicate()) return;
  if (LaunchOptions::Level() >= 0) LevelIndex = LaunchOptions::Level();
  // Props pay into the wallet through AddCoins, which stores the balance at once.
  Destructible::payCoins = [](int coins) {
    if (GameManager* gm = GameManager::Existing()) gm->AddCoins(coins);
  };
}

void GameManager::Start() {
  Haptics::SetEnabled(false);  // haptic feedback stays off for the whole run
  EnsureLoaded();
  if (config) {
    // Levels are built as they are asked for: this reads the list only up to the
    // first sniper level.
    for (size_t i = 0; i < config->levels.size(); ++i) {
      const Level* level = config->LevelAt(i);
      if (level && level->type == LevelType::Sniper) {
        firstSniperLevelIndex = int(i);
        break;
      }
    }
  }
  // Analytics records carry the level being played.
  Ref<GameManager> self(this);
  PublisherSdk::Get().SetLevelIndexSource([self] { return self ? self->LevelIndex : -1; });
}

void GameManager::EnsureLoaded() {
  if (_loaded) return;
  Load();
  // A level chosen on the command line is played whatever the saved progress says.
  if (LaunchOptions::Level() >= 0) LevelIndex = LaunchOptions::Level();
}

void GameManager::Load() {
  _loaded = true;
  // A damaged or hand-edited store must not make a stat 0 or negative (no upgrade
  // level is below 1) or the level index negative (it picks an array entry).
  CurrentWeapon.Stability = std::max(1, PrefsStore::GetInt(kStabilityKey, 1));
  CurrentWeapon.BulletSpeed = std::max(1, PrefsStore::GetInt(kBulletSpeedKey, 1));
  CurrentWeapon.ReloadSpeed = std::max(1, PrefsStore::GetInt(kReloadSpeedKey, 1));
  LevelIndex = std::max(0, PrefsStore::GetInt(kLevelIndexKey, LevelIndex));
  if (playerCoins) playerCoins->value = PrefsStore::GetInt(kPlayerCoinsKey, 0);
  // A level won and left before NEXT (the game was quit on its win screen): its reward
  // is paid now.
  _pendingReward = std::max(0, PrefsStore::GetInt(kPendingRewardKey, 0));
  PayReward();
}

void GameManager::Save() {
  if (LaunchOptions::Level() < 0) PrefsStore::SetInt(kLevelIndexKey, LevelIndex);
  if (playerCoins) PrefsStore::SetInt(kPlayerCoinsKey, playerCoins->value);
  PrefsStore::SetInt(kStabilityKey, CurrentWeapon.Stability);
  PrefsStore::SetInt(kBulletSpeedKey, CurrentWeapon.BulletSpeed);
  PrefsStore::SetInt(kReloadSpeedKey, CurrentWeapon.ReloadSpeed);
  StoreReward();
  PrefsStore::Flush();
}

void GameManager::StoreReward() {
  // Only a reward still to pay is stored: the saved progress stays the five keys it
  // has always been whenever nothing is owed.
  if (_pendingReward > 0)
    PrefsStore::SetInt(kPendingRewardKey, _pendingReward);
  else
    PrefsStore::DeleteKey(kPendingRewardKey);
}

void GameManager::AdvanceLevel() {
  if (LevelIndex < std::numeric_limits<int>::max()) ++LevelIndex;
}

void GameManager::AddCoins(int val) {
  if (!playerCoins) return;
  playerCoins->value += val;
  // The balance is written before the flush: otherwise the flush would store the
  // balance of the last Save() and the coins just claimed would be lost on quitting.
  PrefsStore::SetInt(kPlayerCoinsKey, playerCoins->value);
  PrefsStore::Flush();
}

void GameManager::KeepReward(int coins) {
  if (coins > 0) _pendingReward += coins;
}

int GameManager::PayReward() {
  const int reward = _pendingReward;
  if (reward <= 0 || !playerCoins) return 0;
  _pendingReward = 0;
  playerCoins->value += reward;
  // The balance and the cleared reward reach the store in the same flush, so a
  // reward is never paid twice nor lost.
  PrefsStore::SetInt(kPlayerCoinsKey, playerCoins->value);
  StoreReward();
  PrefsStore::Flush();
  return reward;
}

Level* GameManager::GetLevel() {
  EnsureLoaded();
  if (!config || config->levels.empty()) return nullptr;
  const int n = int(config->levels.size());
  const int i = std::max(0, LevelIndex);
  // Past the end, the tutorials and the first real level (entries 0..2) are not
  // chosen again: play loops over entry 3 onward.
  const int entry = (i < n || n <= 3) ? i % n : 3 + (i - 3) % (n - 3);
  return config->LevelAt(size_t(entry));
}

void GameManager::LoadScene() { SceneManager::LoadScene(SceneManager::activeSceneName()); }

void GameManager::GoToDebugScene() { SceneManager::LoadScene("Debug"); }
