// Lives for the whole run and owns the player's progress: the level to play, the coin
// balance and the weapon's upgrade levels. It loads them from the preferences store
// before its first frame and writes them back with Save(); it also picks the level
// template for the current level index.
#pragma once

#include "common/IntVariable.h"
#include "common/Singleton.h"
#include "flow/GameConfig.h"
#include "flow/Level.h"
#include "flow/WeaponStats.h"

class GameManager : public Singleton<GameManager> {
  CS_OBJECT(GameManager)

 public:
  // The saved progress: these five keys, and "PendingReward" while a won level's
  // reward is not paid yet (absent when nothing is owed, as in every save from before
  // it). The "01" is the weapon's id.
  static constexpr const char* kLevelIndexKey = "LevelIndex";
  static constexpr const char* kPlayerCoinsKey = "PlayerCoins";
  static constexpr const char* kStabilityKey = "WeaponStat_01_Stability";
  static constexpr const char* kBulletSpeedKey = "WeaponStat_01_BulletSpeed";
  static constexpr const char* kReloadSpeedKey = "WeaponStat_01_ReloadSpeed";
  static constexpr const char* kPendingRewardKey = "PendingReward";
  // The testers' scene, opened by GoToDebugScene().
  static constexpr const char* kDebugScene = "Debug";

  Ref<Behaviour> GameScene;  // the game scene's controller, set by it; nothing reads it
  int LevelIndex = 0;        // zero-based; shown to the player as LevelIndex + 1
  bool DebugMode = false;    // toggled on the debug screen; never stored
  AssetRef<GameConfig> config;
  AssetRef<IntVariable> playerCoins;
  Ref<Level> activeLevel;  // the current game scene's level, set by the game scene
  WeaponStats CurrentWeapon;
  int firstSniperLevelIndex = 0;  // index in config.levels of the first Sniper level, once found

  void Fields(FieldVisitor& v) override;
  // Authored in a scene, it must name the game config: without one no level starts.
  void CollectProblems(std::vector<std::string>& out) const override;

  // Takes the level chosen on the command line, if any, so that a game scene loaded
  // straight away already plays it.
  void Awake() override;
  // Haptics off, Load(), then start looking for the first Sniper level.
  void Start() override;
  // Looks at one more level of the list for the first Sniper level until it is found:
  // building a level's template costs a few milliseconds (several times that in the
  // browser), so the levels before it are built one a frame instead of all in the
  // first frame.
  void Update() override;
  // The index in config.levels of the first Sniper level (0 when the list has none);
  // the levels still to look at are built now if the search is not done yet.
  int FirstSniperLevelIndex();

  // Reads the saved keys into memory, each held to its range: a stat from 1 to
  // WeaponStats::kMaxLevel, a level index and a balance from 0. A reward still kept
  // from a win whose screen was left before NEXT is paid into the balance.
  void Load();
  // Load() and the level chosen on the command line, unless that has been done: a
  // game scene that is the first scene asks for its level before this manager's Start.
  void EnsureLoaded();
  // Writes the saved keys and flushes the store; a run started at a chosen level
  // (--level) keeps the saved level index as it was and writes only coins, stats and
  // the kept reward.
  void Save();
  // Moves on to the next level; an index at the largest integer (an edited save)
  // stays there instead of wrapping to a negative one.
  void AdvanceLevel();
  // Adds `val` (negative spends) to the balance and stores it at once, so claimed
  // coins are not lost if the game is quit before the next Save(). The balance stops
  // at 0 and at the largest int.
  void AddCoins(int val);
  // Keeps the reward of a level just won until it is paid; the next Save() stores it
  // with the level index that the win moved on.
  void KeepReward(int coins);
  // Pays the kept reward into the balance and stores both at once; nothing when no
  // reward is kept, so a reward is paid once whoever asks first. Returns the coins paid.
  int PayReward();
  int pendingReward() const { return _pendingReward; }
  // The level template for LevelIndex (saved progress loaded first): past the end of
  // the list, play loops over the fourth level onward (the whole list when it has 3 or
  // fewer). A level whose file is missing or refused is named in the log and skipped:
  // LevelIndex moves on to the next level that can be built. nullptr when none can.
  Level* GetLevel();
  // The entry of config.levels that a level index plays, or -1 without levels.
  int EntryFor(int levelIndex) const;
  bool IsTutorial() const { return LevelIndex < 2; }
  // Reloads the active scene.
  void LoadScene();
  void GoToDebugScene();

 private:
  void StoreReward();
  // Builds up to `levels` more levels of the list in the search for the first Sniper level.
  void LookForFirstSniperLevel(size_t levels);

  bool _loaded = false;
  bool _sniperSearchDone = false;
  size_t _sniperSearchNext = 0;  // the next entry of config.levels to look at
  int _pendingReward = 0;
};
