#include "flow/GameScene.h"

#include <algorithm>
#include <string>

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "characters/Villager.h"
#include "characters/VoxelColorCharacter.h"
#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/Player.h"
#include "hud/ShotsLeftUI.h"
#include "platform/core/Layers.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/services/AppInfo.h"
#include "platform/services/EventChannel.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/PublisherSdk.h"
#include "platform/tween/Tween.h"
#include "projectiles/Bullet.h"
#include "props/Crate.h"
#include "props/Destructible.h"

namespace {
void Raise(EventChannel* e) {
  if (e) e->Raise();
}
// How long a killed player's fall plays before the world stops (real time).
constexpr float kFallTime = 1.5f;
}  // namespace

void GameScene::Fields(FieldVisitor& v) {
  Visit(v, "firstTouch", firstTouch);
  Visit(v, "playerBullets", playerBullets);
  Visit(v, "failEvent", failEvent);
  Visit(v, "winEvent", winEvent);
  Visit(v, "startPlayEvent", startPlayEvent);
  Visit(v, "levelSegmentActivatedEvent", levelSegmentActivatedEvent);
  Visit(v, "playResumedEvent", playResumedEvent);
  Visit(v, "fadeOut", fadeOut);
  Visit(v, "fadeIn", fadeIn);
  Visit(v, "uiCamera", uiCamera);
  Visit(v, "nextCheckWinTime", nextCheckWinTime);
  Visit(v, "uiRaycastLayerMask", uiRaycastLayerMask);
}

Level* GameScene::currentLevel() const { return _currentLevel.get(); }
AimController* GameScene::aimController() const { return _aimController.get(); }

void GameScene::Awake() {
  Villager::VillagersSpawned = 0;
  Villager::VillagersKilled = 0;
  Villager::LastVillagerKilledTime = -1.f;
  Villager::StartPlayTime = -1.f;
  Bullet::ShotsFired = 0;
  Bullet::ShotsMissed = 0;
  Crate::CratesShot = 0;

  GameManager* gm = GameManager::Instance();
  gm->GameScene = this;
  // A reward still kept from a win whose screen was left without NEXT is paid before
  // the next level starts.
  gm->PayReward();
  Application::SetTargetFrameRate(60);
  Time::SetTimeScale(1.f);
  Time::SetWorldStopped(false);
  _isPlaying = false;

  _aimController = FindObjectOfType<AimController>(true);
  if (AimController* aim = _aimController.get()) aim->uiCamera = uiCamera.get();

  Level* level = FindObjectOfType<Level>();
  if (!level)
    if (Level* tmpl = gm->GetLevel()) level = Instantiate(tmpl);
  _currentLevel = level;

  _player = FindObjectOfType<Player>();
  _enemies.clear();
  for (VoxelColorCharacter* e : FindObjectsOfType<VoxelColorCharacter>()) _enemies.push_back(e);

  if (!level) return;  // no level to play: the loop stays idle
  AimController* aim = _aimController.get();
  if (Transform* stand = level->playerPosition.get(); stand && aim && aim->transform()->parent())
    aim->transform()->parent()->SetPositionAndRotation(stand->position(), stand->rotation());
  level->InitLevel();
  level->gameObject()->SetActive(true);
  gm->activeLevel = level;
  if (aim) aim->Init();
}

void GameScene::Start() {
  Bullet::ShotsFired = 0;
  Bullet::ShotsMissed = 0;
  Tween::Delay(this, 0.5f, Clock::Unscaled, [this] { GatherVillagers(); });

  // Awake filled this list before the level was initialised and switched on, so it is gathered
  // again.
  _enemies.clear();
  for (VoxelColorCharacter* e : FindObjectsOfType<VoxelColorCharacter>()) {
    e->waiting = true;
    _enemies.push_back(e);
  }
  AimController* aim = _aimController.get();
  Level* level = _currentLevel.get();
  if (aim) aim->enemiesAlive = int(_enemies.size());
  if (aim && level && aim->Gun()) aim->Gun()->rareChance = level->rareChance;

  float budget = 0.f;
  // A negative maxBullets means no limit: the counter is hidden and the budget starts far above
  // the 10 shots at which the idle rule applies.
  if (level && level->maxBullets < 0) {
    if (ShotsLeftUI* counter = FindObjectOfType<ShotsLeftUI>(true)) counter->gameObject()->SetActive(false);
    budget = 9999999.f;
  } else if (level) {
    budget = float(level->maxBullets);
  }
  if (FloatVariable* bullets = playerBullets.get()) bullets->value = budget;
  if (level && !level->forceColors.empty() && aim && aim->Gun()) aim->Gun()->forceColors = level->forceColors;

  _isPlaying = level != nullptr;
  firstTouch = false;
  nextCheckWinTime = Time::time() + 5.f;
  if (aim) aim->isPlaying = false;
  if (GameObject* f = fadeIn.get()) f->SetActive(true);
  PublisherSdk::Get().MainMenuLoaded();

  if (GameManager::Instance()->LevelIndex <= 1) {
    // Tutorials show the first missile loaded before the player touches.
    Tween::Delay(this, 0.85f, Clock::Unscaled, [this] {
      AimController* a = _aimController.get();
      if (!a) return;
      if (PlayerGun* gun = a->Gun()) gun->UpdateColors();
      a->Reload();
    });
  }
  // Until this count, VillagersSpawned can still be 0, which CheckVillagers takes as nothing to
  // lose.
  Tween::Delay(this, 0.5f, Clock::Unscaled, [this] { CountVillagers(); });
}

void GameScene::GatherVillagers() {
  _villagers.clear();
  Level* level = _currentLevel.get();
  if (!level) return;
  for (Villager* v : level->gameObject()->GetComponentsInChildren<Villager>(false)) {
    // A touch in the first half second already started play: those villagers move at once.
    v->paused = !firstTouch;
    if (firstTouch) v->CheckDistance();
    _villagers.push_back(v);
  }
  // StartPlay ran while the list was still empty and counted 0, so the count is made good here.
  if (firstTouch) _villagerStartCount = int(_villagers.size());
}

void GameScene::CountVillagers() {
  // Villagers with an autoRunSpeed of 0.1 or more are left out and do not add to the number that
  // can be lost.
  for (Villager* v : FindObjectsOfType<Villager>())
    if (v->autoRunSpeed < 0.1f) ++Villager::VillagersSpawned;
  // Each prop counts its hidden villagers once, whether its first frame came before
  // this count or comes later (a prop of a segment still to be shown).
  for (Destructible* d : FindObjectsOfType<Destructible>())
    if (d->hiddenVillagers > 0) d->CountHiddenVillagers();
}

double GameScene::idleSince() const {
  // The idle rule counts only time in which the player could have fired and did not
  // try: from the latest of the last shot, the first touch, arriving at the stand, the
  // moment the loaded missile became ready and the end of the last aim. An aim in
  // progress is not idle time at all.
  double since = std::max(_firstTouchTime, _resumeTime);
  if (AimController* aim = _aimController.get()) {
    if (aim->IsAiming()) return Time::unscaledTime();
    since = std::max({since, aim->lastShotTime, aim->StopAimTime()});
    if (PlayerGun* gun = aim->Gun()) since = std::max(since, gun->readySince());
  }
  if (Player* p = _player.get()) since = std::max(since, p->arrivedTime());
  return since;
}

void GameScene::Update() {
  AimController* aim = _aimController.get();
  // Only the touch that starts play is tested here; one that lands on a collider of the "UI" layer
  // does not count, and the next touch is tried again.
  if (!firstTouch && Input::GetMouseButtonDown(0)) {
    bool onInterface = false;
    if (Camera* cam = uiCamera.get()) {
      RaycastHit hit;
      const Ray ray = cam->ScreenPointToRay(Vec2(Input::mousePosition()));
      if (Physics::Raycast(ray, hit, 1000.f, uiRaycastLayerMask) && hit.collider &&
          hit.collider->gameObject()->layer == Layers::NameToLayer("UI"))
        onInterface = true;
    }
    if (!onInterface) StartPlay();
  }

  if (Time::unscaledTime() > nextCheckWinTime) {
    nextCheckWinTime = Time::unscaledTime() + 1.f;
    // The win is checked first: when it ends the level it clears _isPlaying, so villagers lost in
    // the same moment cannot turn it into a loss.
    CheckWin();
    CheckVillagers();
  }

  FloatVariable* bullets = playerBullets.get();
  // Applies with 10 or fewer shots left, and not at -1. Once the wait is over this calls DoFail
  // every frame until the level is lost or the player acts.
  if (bullets && aim && bullets->value != -1.f && bullets->value <= 10.f && _isPlaying && firstTouch &&
      Time::unscaledTime() - idleSince() > 3.5f)
    DoFail();
}

void GameScene::StartPlay() {
  firstTouch = true;
  _firstTouchTime = Time::unscaledTime();
  Raise(startPlayEvent.get());
  AimController* aim = _aimController.get();
  if (aim) aim->isPlaying = true;
  GameManager* gm = GameManager::Instance();
  // Levels 0 and 1 are left out because Start has its own delayed reload for them.
  if (aim && aim->Gun() && aim->Gun()->canReload && gm->LevelIndex > 1) {
    aim->Reload();
    aim->Gun()->UpdateColors();
  }
  Villager::StartPlayTime = Time::time();
  for (auto& e : _enemies)
    if (VoxelColorCharacter* c = e.get()) c->waiting = false;
  for (Crate* c : FindObjectsOfType<Crate>(true)) c->Go();
  PublisherSdk::Get().GameplayStarted();
  // Widened before adding 1, since LevelIndex may stand at the largest int. Index 2 is reported as
  // "level3".
  PublisherSdk::Get().LevelStarted("level" + std::to_string(int64_t(gm->LevelIndex) + 1));
  int count = 0;
  for (auto& v : _villagers)
    if (Villager* villager = v.get()) {
      villager->paused = false;
      villager->CheckDistance();
      ++count;
    }
  _villagerStartCount = count;
}

void GameScene::CheckWin() {
  if (!_isPlaying) return;
  _enemies.clear();
  int alive = 0;
  for (VoxelColorCharacter* e : FindObjectsOfType<VoxelColorCharacter>()) {
    _enemies.push_back(e);
    if (e->isAlive()) ++alive;
  }
  AimController* aim = _aimController.get();
  if (aim) aim->enemiesAlive = alive;
  if (alive != 0) return;
  Level* level = _currentLevel.get();
  if (level && level->ActivateNextSegment()) {
    Tween::Delay(this, 1.f, Clock::Unscaled, [this] { Raise(levelSegmentActivatedEvent.get()); });
    return;
  }
  _isPlaying = false;
  if (aim) aim->isPlaying = false;
  _winPending = true;
  Tween::Delay(this, 1.f, Clock::Unscaled, [this] { DoWin(); });
}

void GameScene::CheckVillagers() {
  AimController* aim = _aimController.get();
  if (!_isPlaying || !aim || !aim->isPlaying) return;
  if (Villager::VillagersSpawned <= 0) return;
  // Waits while the player is aiming; the next check, about a second later, looks again.
  if (Villager::VillagersSpawned - Villager::VillagersKilled <= 0 && !aim->IsAiming()) DoFail();
}

void GameScene::DoFail() {
  AimController* aim = _aimController.get();
  if (!aim || !aim->isPlaying) return;
  if (_lastCheckFailTime > 0.f && Time::time() - _lastCheckFailTime < 2.f) return;
  for (Bullet* b : FindObjectsOfType<Bullet>()) {
    // Only missiles that have been fired put the fail off: the one sitting loaded in
    // the gun has not hit anything yet and never will until the player shoots.
    if (!b->IsShot()) continue;
    if (!b->hasHitTarget || b->bodyPartHit) {
      _lastCheckFailTime = Time::time();
      return;
    }
  }
  int standing = 0;
  for (auto& e : _enemies)
    if (VoxelColorCharacter* c = e.get(); c && c->isAliveAndWillNotDieSoon()) ++standing;
  if (standing == 0) return;  // the level is about to be won
  LoseLevel(false);
}

void GameScene::LoseLevel(bool killed) {
  PublisherSdk::Get().LevelFailed();
  AimController* aim = _aimController.get();
  if (aim) {
    aim->isPlaying = false;
    if (PlayerGun* gun = aim->Gun()) gun->canReload = false;
  }
  _isPlaying = false;
  _outcome = "lost";
  Raise(failEvent.get());
  // The world stops where it stands under the fail screen (enemies, throws, crates)
  // until a refill takes the level up again or the scene is left: nothing walks into
  // the player meanwhile. A killed player's fall plays out first.
  if (!killed) {
    Time::SetWorldStopped(true);
    return;
  }
  Tween::Delay(this, kFallTime, Clock::Unscaled, [this] {
    if (std::string(_outcome) == "lost") Time::SetWorldStopped(true);
  });
}

void GameScene::OnPlayerKilled() {
  AimController* aim = _aimController.get();
  if (!aim || !aim->isPlaying) return;
  _playerKilled = true;
  LoseLevel(true);
}

void GameScene::RecordWin() {
  if (_won) return;
  _won = true;
  _winPending = false;
  GameManager* gm = GameManager::Instance();
  // The results are taken once, now, and the reward is kept with the progress in the
  // same save that moves it on: quitting before NEXT loses nothing. The tutorials pay
  // no reward.
  _wonResults = LevelResults::Compute(Villager::VillagersSpawned, Villager::VillagersKilled, Bullet::ShotsFired,
                                      Bullet::ShotsMissed, playerBullets ? playerBullets->value : 0.f);
  const bool tutorial = gm->IsTutorial();
  _wonLevelIndex = gm->LevelIndex;
  gm->AdvanceLevel();
  gm->KeepReward(tutorial ? 0 : _wonResults.coins);
  gm->Save();
  _outcome = "won";
}

void GameScene::DoWin() {
  if (_replaying) return;  // the pause screen's restart plays this level again instead
  AimController* aim = _aimController.get();
  if (aim) aim->isPlaying = false;
  GameManager* gm = GameManager::Instance();
  RecordWin();
  Raise(winEvent.get());
  PublisherSdk::Get().LevelCompleted();
  const float left = playerBullets ? playerBullets->value : 0.f;
  PublisherSdk::Get().TrackDesignEvent("Levels:BulletsLeft:level" + std::to_string(gm->LevelIndex), left);
  if (Player* p = _player.get())
    if (Transform* hand = p->playerRightHand.get())
      Tween::MoveLocal(hand, {0.f, 0.f, -2.f}, 0.8f).SetEase(Ease::InBack);
}

bool GameScene::CanPlayOn() const {
  if (std::string(_outcome) != "lost" || !firstTouch || _playerKilled) return false;
  const Player* player = _player.get();
  if (!player || player->isDead() || player->TouchedByEnemy()) return false;
  for (const auto& e : _enemies)
    if (const VoxelColorCharacter* c = e.get(); c && c->isAliveAndWillNotDieSoon()) return true;
  return false;
}

void GameScene::ResumePlay() {
  if (_isPlaying || !CanPlayOn()) return;
  Time::SetWorldStopped(false);
  _isPlaying = true;
  _outcome = "playing";
  _resumeTime = Time::unscaledTime();
  _lastCheckFailTime = -1.f;
  nextCheckWinTime = Time::unscaledTime() + 1.f;
  Raise(playResumedEvent.get());
  AimController* aim = _aimController.get();
  if (!aim) return;
  aim->SetPlaying(true);
  PlayerGun* gun = aim->Gun();
  const Bullet* loaded = gun ? gun->LoadedBullet() : nullptr;
  if (gun && (!loaded || loaded->IsShot())) {
    gun->UpdateColors();
    aim->Reload();
  }
}

void GameScene::Replay() {
  if (_replaying) return;
  _replaying = true;
  // A win about to be recorded is recorded now, so that its reward is kept.
  if (_winPending) RecordWin();
  if (_won) {
    // The level just won is played again: its reward is paid now and the progress
    // goes back to it.
    GameManager* gm = GameManager::Instance();
    gm->PayReward();
    gm->LevelIndex = _wonLevelIndex;
    gm->Save();
  }
  Restart();
}

void GameScene::OnDestroy() {
  if (Engine::HasCurrent()) Time::SetWorldStopped(false);
}

void GameScene::Restart() {
  if (GameObject* f = fadeOut.get()) f->SetActive(true);
  // Gives the fade half a second before the reload. The callback captures nothing of this scene,
  // and running tweens are ended before their objects go with it.
  Tween::Delay(this, 0.5f, Clock::Unscaled, [] {
    Tween::KillAll(false);
    SceneManager::LoadScene(SceneManager::activeSceneName());
  });
}
