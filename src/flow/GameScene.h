// The controller of the game scene: sets the level up, holds enemies and villagers
// still until the first touch outside the interface, checks once a second whether the
// level is won or lost, watches for a low missile budget with no shot fired, and ends
// the level through the win and fail event channels.
#pragma once

#include <vector>

#include "flow/LevelResults.h"
#include "platform/core/GameObject.h"

class AimController;
class Camera;
class EventChannel;
class FloatVariable;
class Level;
class Player;
class Villager;
class VoxelColorCharacter;

class GameScene : public Behaviour {
  CS_OBJECT(GameScene)

 public:
  bool firstTouch = false;
  AssetRef<FloatVariable> playerBullets;
  AssetRef<EventChannel> failEvent;
  AssetRef<EventChannel> winEvent;
  AssetRef<EventChannel> startPlayEvent;
  AssetRef<EventChannel> levelSegmentActivatedEvent;
  // Raised when a lost level is taken up again after a refill (the HUD comes back).
  AssetRef<EventChannel> playResumedEvent;
  // The fader objects: each plays its fade when switched on.
  Ref<GameObject> fadeOut;
  Ref<GameObject> fadeIn;
  Ref<Camera> uiCamera;
  // When the next win/villager check is due (unscaled time).
  float nextCheckWinTime = 0.f;
  LayerMask uiRaycastLayerMask = LayerMask::All();

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  // A scene change never leaves the world stopped.
  void OnDestroy() override;

  // Wired to the player-killed event channel: the level is lost at once.
  void OnPlayerKilled();
  // Fades out and reloads the scene.
  void Restart();
  // The pause screen's restart: plays the level in play again. A level already won
  // (or whose win is about to be recorded) is played again rather than the next one,
  // and its reward is paid, not lost.
  void Replay();
  // Records the win, 1 s after the last enemy of the last segment died.
  void DoWin();
  // Takes a lost level up again where it stopped (after missiles were bought on the
  // fail screen): play and reloading resume, the gun loads, and the idle rule counts
  // from now.
  void ResumePlay();
  // Whether a lost level can be taken up again: the player is alive and no enemy
  // has reached it, and some enemy is still standing to be beaten.
  bool CanPlayOn() const;
  // The results taken when the level was won; nullptr before that.
  const LevelResults* wonResults() const { return _won ? &_wonResults : nullptr; }

  bool isPlaying() const { return _isPlaying; }
  // "playing" until the level is decided, then "won" or "lost".
  const char* outcome() const { return _outcome; }
  Level* currentLevel() const;
  AimController* aimController() const;
  int villagerStartCount() const { return _villagerStartCount; }
  // The moment the idle rule counts from (unscaled time); see Update().
  double idleSince() const;

 private:
  void StartPlay();
  void CheckWin();
  void CheckVillagers();
  void DoFail();
  void GatherVillagers();
  void CountVillagers();
  void LoseLevel(bool killed);
  void RecordWin();

  bool _isPlaying = false;
  Ref<AimController> _aimController;
  Ref<Player> _player;
  std::vector<Ref<VoxelColorCharacter>> _enemies;
  std::vector<Ref<Villager>> _villagers;
  int _villagerStartCount = 0;
  Ref<Level> _currentLevel;
  double _lastCheckFailTime = -1.0;
  double _firstTouchTime = 0.0;  // unscaled time of the first touch
  double _resumeTime = 0.0;     // unscaled time play last resumed after a loss
  const char* _outcome = "playing";
  bool _playerKilled = false;
  bool _winPending = false;   // the last segment is cleared; DoWin comes a second later
  bool _won = false;          // the win is recorded: progress, results and reward
  bool _replaying = false;    // the pause screen's restart is under way
  int _wonLevelIndex = 0;     // the level index the win moved on from
  LevelResults _wonResults;
};
