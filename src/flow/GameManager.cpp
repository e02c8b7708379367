#include "flow/GameManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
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
  // The search for the first Sniper level starts with this frame's Update.
  _sniperSearchDone = false;
  _sniperSearchNext = 0;
  // Analytics records carry the level being played.
  Ref<GameManager> self(this);
  PublisherSdk::Get().SetLevelIndexSource([self] { return self ? self->LevelIndex : -1; });
}

void GameManager::Update() {
  if (!_sniperSearchDone) LookForFirstSniperLevel(1);
}

int GameManager::FirstSniperLevelIndex() {
  LookForFirstSniperLevel(std::numeric_limits<size_t>::max());
  return firstSniperLevelIndex;
}

void GameManager::LookForFirstSniperLevel(size_t levels) {
  // Levels are built as they are asked for: this reads the list only up to the first
  // sniper level.
  if (_sniperSearchDone) return;
  if (!config) {
    _sniperSearchDone = true;
    return;
  }
  for (; levels > 0 && _sniperSearchNext < config->levels.size(); --levels) {
    const size_t i = _sniperSearchNext++;
    const Level* level = config->LevelAt(i);
    if (level && level->type == LevelType::Sniper) {
      firstSniperLevelIndex = int(i);
      _sniperSearchDone = true;
      return;
    }
  }
  if (_sniperSearchNext >= config->levels.size()) _sniperSearchDone = true;
}

void GameManager::EnsureLoaded() {
  if (_loaded) return;
  Load();
  // A level chosen on the command line is played whatever the saved progress says.
  if (LaunchOptions::Level() >= 0) LevelIndex = LaunchOptions::Level();
}

void GameManager::Load() {
  _loaded = true;
  // A damaged or hand-edited store is read within the ranges the game works in: a
  // stat from 1 to the highest upgrade level, a level index from 0 (it picks an array
  // entry), a balance from 0.
  const int top = WeaponStats::kMaxLevel;
  CurrentWeapon.Stability = std::clamp(PrefsStore::GetInt(kStabilityKey, 1), 1, top);
  CurrentWeapon.BulletSpeed = std::clamp(PrefsStore::GetInt(kBulletSpeedKey, 1), 1, top);
  CurrentWeapon.ReloadSpeed = std::clamp(PrefsStore::GetInt(kReloadSpeedKey, 1), 1, top);
  LevelIndex = std::max(0, PrefsStore::GetInt(kLevelIndexKey, LevelIndex));
  if (playerCoins) playerCoins->value = std::max(0, PrefsStore::GetInt(kPlayerCoinsKey, 0));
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
  // The balance stays from 0 to the largest int: a win on a full wallet keeps it full
  // instead of wrapping it negative.
  playerCoins->value = SaturatingAdd(playerCoins->value, val, 0);
  // The balance is written before the flush: otherwise the flush would store the
  // balance of the last Save() and the coins just claimed would be lost on quitting.
  PrefsStore::SetInt(kPlayerCoinsKey, playerCoins->value);
  PrefsStore::Flush();
}

void GameManager::KeepReward(int coins) {
  if (coins > 0) _pendingReward = SaturatingAdd(_pendingReward, coins, 0);
}

int GameManager::PayReward() {
  const int reward = _pendingReward;
  if (reward <= 0 || !playerCoins) return 0;
  _pendingReward = 0;
  playerCoins->value = SaturatingAdd(playerCoins->value, reward, 0);
  // The balance and the cleared reward reach the store in the same flush, so a
  // reward is never paid twice nor lost.
  PrefsStore::SetInt(kPlayerCoinsKey, playerCoins->value);
  StoreReward();
  PrefsStore::Flush();
  return reward;
}

int GameManager::EntryFor(int levelIndex) const {
  const int n = config ? int(config->levels.size()) : 0;
  if (n == 0) return -1;
  const int i = std::max(0, levelIndex);
  // Past the end, the tutorials and the first real level (entries 0..2) are not
  // chosen again: play loops over entry 3 onward.
  return (i < n || n <= 3) ? i % n : 3 + (i - 3) % (n - 3);
}

Level* GameManager::GetLevel() {
  EnsureLoaded();
  if (!config || config->levels.empty()) return nullptr;
  const int n = int(config->levels.size());
  // A level that cannot be built (a file missing or refused) must not leave the player
  // on it for ever: it is named, and the player goes on to the next level that can be
  // played. Every entry is tried at most once.
  for (int tries = 0; tries < n; ++tries) {
    const int entry = EntryFor(LevelIndex);
    if (Level* level = config->LevelAt(size_t(entry))) return level;
    const std::string& file = config->levels[size_t(entry)].asset;
    const bool last = LevelIndex == std::numeric_limits<int>::max();
    Log::Error("level " + std::to_string(int64_t(LevelIndex) + 1) + " (" + config->assetPath + ": levels[" +
               std::to_string(entry) + "] '" + file + "') cannot be played: " + config->LevelProblem(size_t(entry)) +
               (last ? "" : "; on to level " + std::to_string(int64_t(LevelIndex) + 2)));
    if (last) return nullptr;
    ++LevelIndex;
  }
  return nullptr;
}

void GameManager::LoadScene() { SceneManager::LoadScene(SceneManager::activeSceneName()); }

void GameManager::GoToDebugScene() { SceneManager::LoadScene(kDebugScene); }
