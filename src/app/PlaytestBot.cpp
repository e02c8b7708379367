#include "app/PlaytestBot.h"

#include "app/BotHand.h"
#include "app/BotSkill.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aiming/AimController.h"
#include "aiming/Crosshair.h"
#include "aiming/PlayerGun.h"
#include "characters/BodyPart.h"
#include "characters/Villager.h"
#include "common/ColorHelper.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Index.h"
#include "flow/Player.h"
#include "hud/MissileUI.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/services/EventChannel.h"
#include "projectiles/Bullet.h"
#include "props/Crate.h"
#include "props/DestructPart.h"
#include "props/Destructible.h"
#include "props/Throwable.h"
#include "screens/FailScreen.h"
#include "screens/PauseScreen.h"
#include "screens/ResultsUI.h"
#include "screens/UpgradeButton.h"
#include "screens/WinScreen.h"
#include "ui/ClickableWithFeedback.h"

namespace {
// A release fires only after the pointer was held this long (the aim's minimum, with
// a margin of a few frames).
constexpr float kHoldTime = 0.4f;
// Give up on one shot after this much real time of dragging: release and miss.
constexpr float kMaxAimTime = 6.f;
// Real time to let the outcome show before the scene is reloaded for the next level.
constexpr float kOutcomeLinger = 2.f;
// Fraction of the remaining angle the drag asks to turn in the next frame, and the
// most it asks for (degrees a frame).
constexpr float kSteerGain = 0.35f;
constexpr float kMaxTurnPerFrame = 5.f;
// The aim filter clips its input to this (degrees a frame).
constexpr float kFilterClip = 8.f;
// How close to the chosen part the aim must be for a prop on the ray to be in its way.
constexpr float kOnTargetDegrees = 1.f;
// Real time the outcome screens may take to offer their buttons (the win screen's
// show of missiles left runs up to some eight seconds).
constexpr float kScreenPatience = 12.f;
// Real time a loaded missile may wait for a part of its colour to show up.
constexpr float kNoTargetPatience = 1.5f;
// Real time between two presses of the swap button (a swap reloads the gun).
constexpr float kSwapPatience = 1.5f;
// A person's aim is on its mark within this angle (degrees): about five pixels of the
// aiming view on a phone.
constexpr float kOnMarkDegrees = 0.3f;

float Degrees(float radians) { return radians * 57.29578f; }

// Yaw (positive to the right) and pitch (positive upward) of `dir` in the camera's frame.
Vec2 AnglesInView(const Transform* cam, const Vec3& dir) {
  const Vec3 local = cam->InverseTransformDirection(dir);
  const float yaw = Degrees(std::atan2(local.x, local.z));
  const float pitch = Degrees(std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z)));
  return {yaw, pitch};
}

Vec3 AimPoint(const BodyPart* part) {
  if (const Collider* c = part->gameObject()->GetComponent<Collider>()) return c->bounds().center;
  return part->transform()->position();
}

bool Matches(const BodyPart* part, const Bullet* missile) {
  if (!missile) return false;
  return ColorHelper::Matches(part->color, missile->color, missile->IsRainbowMissile);
}

Vec3 PropAimPoint(const GameObject* prop) {
  for (const Collider* c : prop->GetComponents<Collider>())
    if (!c->isTrigger) return c->bounds().center;
  return prop->transform()->position();
}

bool Shootable(const BodyPart* part) {
  return part && part->gameObject()->activeInHierarchy() && !part->IsDestroyed() && !part->indestructible &&
         part->gameObject()->GetComponent<Collider>();
}
}  // namespace

PlaytestBot::PlaytestBot(int levels) : _levels(std::max(0, levels)) {
  if (InputSystem* input = InputSystem::current()) input->AddSource(this);
}

PlaytestBot::~PlaytestBot() {
  if (InputSystem* input = InputSystem::current()) input->RemoveSource(this);
}

void PlaytestBot::SetSkill(const BotSkill* skill, uint64_t seed) {
  _hand = skill ? std::make_unique<BotHand>(*skill, seed) : nullptr;
}

std::string PlaytestBot::FormatLine(const LevelResult& r) {
  char buf[240];
  std::snprintf(buf, sizeof buf, "level %d: %s, %d shots, %d missed, %.2f s, +%d coins, balance %d", r.levelIndex,
                r.outcome.c_str(), r.shots, r.misses, double(r.seconds), r.coinsEarned, r.balance);
  std::string line = buf;
  if (r.upgradesBought > 0) line += ", " + std::to_string(r.upgradesBought) + (r.upgradesBought == 1 ? " upgrade" : " upgrades");
  if (r.refills > 0) line += ", " + std::to_string(r.refills) + (r.refills == 1 ? " refill" : " refills");
  if (r.human && !r.idle && !r.lossCause.empty()) line += ", " + r.lossCause;
  if (r.idle) {
    if (r.secondsFromTouch >= 0.f) {
      std::snprintf(buf, sizeof buf, ", %.2f s after the first touch, player %s", double(r.secondsFromTouch),
                    r.playerReached ? "reached" : "not reached");
      line += buf;
    } else {
      line += ", never touched";
    }
  }
  return line;
}

std::string PlaytestBot::FormatSummary(const std::vector<LevelResult>& results) {
  int won = 0, lost = 0, timedOut = 0, shots = 0, missed = 0;
  for (const LevelResult& r : results) {
    won += r.outcome == "won";
    lost += r.outcome == "lost";
    timedOut += r.outcome == "timeout";
    shots += r.shots;
    missed += r.misses;
  }
  char buf[200];
  std::snprintf(buf, sizeof buf, "bot: %d levels, %d won, %d lost, %d timed out, %d shots, %d missed",
                int(results.size()), won, lost, timedOut, shots, missed);
  return buf;
}

Vec2 PlaytestBot::PointOffTheInterface() {
  const float w = float(Screen::width()), h = float(Screen::height());
  const Vec2 centre{w * 0.5f, h * 0.5f};
  const GameObject* ui = GameObject::FindWithTag("UICamera");
  Camera* cam = ui ? ui->GetComponent<Camera>() : nullptr;
  if (!cam) return centre;
  const Vec2 tries[] = {{0.5f, 0.5f}, {0.5f, 0.62f}, {0.5f, 0.72f}, {0.3f, 0.62f}, {0.7f, 0.62f}, {0.5f, 0.38f}};
  for (const Vec2& t : tries) {
    const Vec2 at{w * t.x, h * t.y};
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(at), hit, cam->farClipPlane, cam->cullingMask,
                          QueryTriggerInteraction::Collide))
      return at;
  }
  return centre;
}

void PlaytestBot::StartLevel(GameScene* scene) {
  _scene = scene;
  _outcome.clear();
  _upgrades = 0;
  _shopBalance = -1;
  _refills = 0;
  _refilling = false;
  _buttonPressed = false;
  _target.Reset();
  _propTarget.Reset();
  _anyPart = false;
  _readyWithoutTarget = -1.f;
  _winRaises = scene->winEvent ? scene->winEvent->raiseCount() : 0;
  _failRaises = scene->failEvent ? scene->failEvent->raiseCount() : 0;
  const GameManager* gm = GameManager::Existing();
  _levelIndex = gm ? gm->LevelIndex : 0;
  _waitingSince = -1.0;
  _levelStartTime = Time::time();
  _levelStartUnscaled = Time::unscaledTime();
  _touchTime = -1.0;
  _phase = Phase::Waiting;
  _phaseSince = Time::unscaledTime();
}

void PlaytestBot::EndLevel(const std::string& outcome) {
  _outcome = outcome;
  LevelResult r;
  r.levelIndex = _levelIndex;
  r.outcome = outcome;
  r.shots = Bullet::ShotsFired;
  r.misses = Bullet::ShotsMissed;
  r.seconds = float(Time::time() - _levelStartTime);
  if (_touchTime >= 0.0) r.secondsFromTouch = float(Time::time() - _touchTime);
  r.idle = idle;
  r.human = _hand != nullptr;
  if (const Player* player = FindObjectOfType<Player>()) r.playerReached = player->isDead();
  if (outcome == "lost") {
    // The fail routine ends a level for the villagers or for the low-budget idle rule;
    // the player's death ends it at once, and a prop still in the air is what hit them.
    if (r.playerReached) r.lossCause = ThrownProp() ? "thrown prop hit the player" : "enemy reached the player";
    else if (Villager::VillagersSpawned > 0 && Villager::VillagersSpawned - Villager::VillagersKilled <= 0)
      r.lossCause = "villagers killed";
    else r.lossCause = "missiles ran low";
  }
  r.upgradesBought = _upgrades;
  r.refills = _refills;
  // What the win screen pays is what the balance gains from here to the next level.
  const GameManager* gm = GameManager::Existing();
  _balanceAtOutcome = gm && gm->playerCoins ? gm->playerCoins->value : 0;
  _pending = r;
  _hasPending = true;
  // Without the screens (a scene of its own) the line is recorded at once.
  _phase = FindObjectOfType<WinScreen>(true) || FindObjectOfType<FailScreen>(true) ? Phase::Button : Phase::LevelOver;
  if (_phase == Phase::LevelOver) FinishLevel();
  _phaseSince = Time::unscaledTime();
}

void PlaytestBot::FinishLevel(int comingReward) {
  if (!_hasPending) return;
  _hasPending = false;
  const GameManager* gm = GameManager::Existing();
  _pending.balance = SaturatingAdd(gm && gm->playerCoins ? gm->playerCoins->value : 0, comingReward, 0);
  _pending.coinsEarned = ClampToInt(int64_t(_pending.balance) - _balanceAtOutcome);
  _results.push_back(_pending);
  if (onLevelEnd) onLevelEnd(_pending);
}

bool PlaytestBot::PressButton(InputSystem& input, GameScene* scene, GameObject* go) {
  Camera* cam = scene ? scene->uiCamera.get() : nullptr;
  if (!cam || !go || !go->activeInHierarchy()) return false;
  const Collider* c = go->GetComponent<Collider>();
  const Vec3 at = c ? c->bounds().center : go->transform()->position();
  Press(input, Vec2(cam->WorldToScreenPoint(at)));
  _buttonPressed = true;
  return true;
}

bool PlaytestBot::Shop(InputSystem& input, GameScene* scene) {
  const GameManager* gm = GameManager::Existing();
  if (!gm || gm->LevelIndex < 3) return false;
  // The cheapest step first; ties in the panel's order.
  UpgradeButton* best = nullptr;
  for (UpgradeButton* b : FindObjectsOfType<UpgradeButton>())
    if (b->CanBeClicked() && (!best || b->PriceValue() < best->PriceValue())) best = b;
  // A press that bought nothing (something else took it) ends the shopping.
  const int balance = gm->playerCoins ? gm->playerCoins->value : 0;
  if (_shopBalance >= 0 && balance == _shopBalance) return false;
  if (!best || !PressButton(input, scene, best->gameObject())) return false;
  _shopBalance = balance;
  ++_upgrades;
  return true;
}

void PlaytestBot::UseOutcomeScreen(InputSystem& input, GameScene* scene) {
  if (_outcome == "won") {
    if (const WinScreen* win = FindObjectOfType<WinScreen>()) {
      if (win->isCollecting()) {
        // The press was taken: the reward of a shown panel reaches the balance a
        // second later (or as the scene goes).
        const ResultsUI* results = win->results.get();
        FinishLevel(results && results->rewardOwed() ? results->coins : 0);
        _phase = Phase::LevelOver;  // the screen reloads the scene for the next level
        _phaseSince = Time::unscaledTime();
        return;
      }
      // Press next until the screen takes it: something drawn over the button (a
      // layout gone wrong) would take the press, and the bot must not walk past it.
      for (const Ref<GameObject>& b : {win->nextButton, win->nextButtonTutorial})
        if (b && b->activeInHierarchy()) {
          PressButton(input, scene, b.get());
          return;
        }
    }
    return;
  }
  FailScreen* fail = FindObjectOfType<FailScreen>();
  if (!fail) return;
  ClickableWithFeedback* refill = fail->refillBulletsButton.get();
  if (refill && refill->gameObject()->activeInHierarchy() && refill->CanBeClicked() && fail->CanRefill()) {
    // Out of missiles and able to pay: buy more and play on.
    PressButton(input, scene, refill->gameObject());
    ++_refills;
    _refilling = true;
    _hasPending = false;
    return;
  }
  if (GameObject* restart = fail->restartButton.get(); restart && restart->activeInHierarchy()) {
    PressButton(input, scene, restart);
    FinishLevel();  // the same level loads again
    _phase = Phase::LevelOver;
    _phaseSince = Time::unscaledTime();
  }
}

void PlaytestBot::Poll(InputSystem& input) {
  if (!Engine::HasCurrent()) return;
  GameScene* scene = _scene.get();
  if (!scene) {
    // A new game scene (or none yet): start counting once its level is set up.
    if (_pressed) Release(input);
    if (finished()) return;
    scene = FindObjectOfType<GameScene>();
    if (!scene || !scene->currentLevel()) {
      WaitForLevel();
      return;
    }
    FinishLevel();  // the level left, now that the next one is here
    if (finished()) return;
    StartLevel(scene);
  }

  if (_pressed) {
    // A button press lasts one frame.
    if (_buttonPressed) {
      Release(input);
      _buttonPressed = false;
      return;
    }
  }

  if (_phase == Phase::Button) {
    if (_pressed) Release(input);
    if (_refilling) {
      // The refill takes a second; then play goes on where it stopped.
      if (scene->isPlaying()) {
        _refilling = false;
        _outcome.clear();
        _failRaises = scene->failEvent ? scene->failEvent->raiseCount() : 0;
        _phase = Phase::Waiting;
        _phaseSince = Time::unscaledTime();
      }
      return;
    }
    if (Time::unscaledTime() - _phaseSince > kScreenPatience) {
      // The screens did not offer a way on: leave the level as before.
      FinishLevel();
      _phase = Phase::LevelOver;
      return;
    }
    UseOutcomeScreen(input, scene);
    return;
  }

  if (_phase == Phase::LevelOver) {
    if (_pressed) Release(input);
    // The screens reload the scene themselves; the fallback reload comes after a wait.
    if (!finished() && Time::unscaledTime() - _phaseSince > kOutcomeLinger + 3.f) {
      _scene.Reset();
      SceneManager::LoadScene(SceneManager::activeSceneName());
    }
    return;
  }

  const bool won = scene->winEvent && scene->winEvent->raiseCount() != _winRaises;
  const bool lost = scene->failEvent && scene->failEvent->raiseCount() != _failRaises;
  if (won || lost) {
    EndLevel(won ? "won" : "lost");
    return;
  }
  if (Time::unscaledTime() - _levelStartUnscaled > levelTimeLimit) {
    EndLevel("timeout");
    return;
  }
  PlayLevel(input, scene, scene->aimController());
}

void PlaytestBot::WaitForLevel() {
  const double now = Time::unscaledTime();
  if (_waitingSince < 0.0) _waitingSince = now;
  if (now - _waitingSince <= levelTimeLimit) return;
  // No level has come up: count it as a level that timed out and try the scene again.
  LevelResult r;
  const GameManager* gm = GameManager::Existing();
  r.levelIndex = gm ? gm->LevelIndex : 0;
  r.outcome = "timeout";
  r.seconds = float(now - _waitingSince);
  _results.push_back(r);
  if (onLevelEnd) onLevelEnd(r);
  _waitingSince = -1.0;
  if (!finished()) SceneManager::LoadScene(SceneManager::activeSceneName());
}

void PlaytestBot::PlayLevel(InputSystem& input, GameScene* scene, AimController* aim) {
  if (!aim || !scene->isPlaying()) return;
  const double now = Time::unscaledTime();
  const Vec2 center{float(Screen::width()) * 0.5f, float(Screen::height()) * 0.5f};

  // The first touch starts play: a tap, released before it could fire. First the
  // upgrades the balance pays for, one press at a time.
  if (!scene->firstTouch) {
    if (_phase == Phase::Waiting && now - _phaseSince > 0.5f && Shop(input, scene)) {
      _phaseSince = now;
      return;
    }
    if (_phase == Phase::Waiting && now - _phaseSince > 0.5f) {
      Press(input, PointOffTheInterface());
      _phase = Phase::Tapped;
      _phaseSince = now;
    } else if (_phase == Phase::Tapped) {
      Release(input);
      _phase = Phase::Waiting;
      _phaseSince = now;
    }
    return;
  }
  if (_touchTime < 0.0) _touchTime = Time::time();
  if (idle) {
    if (_pressed) Release(input);
    return;
  }

  PlayerGun* gun = aim->Gun();
  Camera* cam = aim->aimCamera();
  const Player* player = FindObjectOfType<Player>();
  const bool running = player && player->running();
  const bool ready = gun && gun->HasBulletLoaded() && aim->isPlaying && !running;

  switch (_phase) {
    case Phase::Tapped:
    case Phase::AfterShot:
      // Wait for the next missile (and let go of a tap that did not start an aim).
      if (_pressed) Release(input);
      if (!ready && _phase == Phase::AfterShot) _phase = Phase::Waiting;
      if (_phase == Phase::Tapped) _phase = Phase::Waiting;
      return;

    case Phase::Waiting: {
      if (!ready || !cam) {
        _readyWithoutTarget = -1.f;
        _reactAt = -1.0;
        return;
      }
      if (_hand) {
        // A person takes a moment to see the missile and what to shoot with it.
        if (_reactAt < 0.0) {
          _reactAt = now + _hand->DrawReaction();
          _careless = _hand->DrawCareless();
        }
        if (now < _reactAt) return;
      }
      _propTarget.Reset();
      if (GameObject* prop = NoticedThrownProp(now)) {
        _propTarget = prop;
        _target.Reset();
        BeginAim(input, center, aim, now);
        return;
      }
      // A new missile looks for its own colour first, whatever the last one did; a
      // careless one goes at the nearest part of any colour, without a swap.
      _anyPart = _careless;
      BodyPart* target = ChooseTarget(aim);
      // Nothing for this colour but something for the next one: swap them with the
      // HUD's swap button, as a player would.
      Vec2 button;
      if (!target && now - _lastSwapTime > kSwapPatience && NextColorMatches(gun) && SwapButton(button)) {
        Press(input, button);
        ++_swaps;
        _lastSwapTime = now;
        _phase = Phase::Tapped;  // released in the next frame
        _phaseSince = now;
        return;
      }
      if (!target) {
        // Nothing standing wears this colour: after a moment, spend the missile on any
        // part, as a player would, so that the next colour comes.
        if (_readyWithoutTarget < 0.f) _readyWithoutTarget = now;
        if (now - _readyWithoutTarget < kNoTargetPatience) return;
        if (GameObject* crate = CoinPropToShoot(aim)) {
          _readyWithoutTarget = -1.f;
          _propTarget = crate;
          BeginAim(input, center, aim, now);
          return;
        }
        _anyPart = true;
        target = ChooseTarget(aim);
        if (!target) return;
      }
      _readyWithoutTarget = -1.f;
      _target = target;
      BeginAim(input, center, aim, now);
      return;
    }

    case Phase::Aiming: {
      if (!cam || !gun || !gun->HasBulletLoaded()) {
        Release(input);
        _phase = Phase::AfterShot;
        return;
      }
      // A prop thrown while aiming at a part takes over the aim.
      if (!_propTarget || !_propTarget->GetComponent<Throwable>())
        if (GameObject* prop = NoticedThrownProp(now)) _propTarget = prop;
      GameObject* prop = _propTarget.get();
      if (prop) {
        const Throwable* t = prop->GetComponent<Throwable>();
        const Destructible* d = prop->GetComponent<Destructible>();
        if (!prop->activeInHierarchy() || (t && (t->IsDestroyed() || !t->IsThrown())) || (d && d->IsDestroyed())) {
          _propTarget.Reset();
          prop = nullptr;
        }
      }
      BodyPart* target = prop ? nullptr : _target.get();
      if (!prop && (!Shootable(target) || (!_anyPart && !Matches(target, gun->LoadedBullet())))) {
        target = ChooseTarget(aim);
        _target = target;
      }
      if (_hand) {
        AimAsAPerson(input, aim, target, prop, now);
        return;
      }
      const bool held = now - _phaseSince > kHoldTime;
      // A prop counts as in the way only once the aim is on the part behind it.
      bool onTarget = false;
      if (target) {
        const Transform* ct = cam->transform();
        const Vec2 e = AnglesInView(ct, AimPoint(target) - ct->position());
        onTarget = std::sqrt(e.x * e.x + e.y * e.y) < kOnTargetDegrees;
      }
      if (held && (prop ? AimIsOnProp(aim, prop)
                        : (AimIsOnMatchingPart(aim) || (onTarget && AimIsBlockedByProp(aim))))) {
        Release(input);
        _phase = Phase::AfterShot;
        return;
      }
      if (now - _phaseSince > kMaxAimTime) {
        Release(input);  // a shot into whatever is in front: a miss, as a player's can be
        _phase = Phase::AfterShot;
        return;
      }
      if (!target && !prop) return;

      // Steer: ask the aim filter for a turn that closes part of the remaining angle.
      // The rig turns by the filter's output, which moves towards its input by
      // 1/smoothing a frame, so the input is chosen to land the output where wanted.
      const Transform* ct = cam->transform();
      const Vec3 aimAt = prop ? PropAimPoint(prop) : AimPoint(target);
      MoveBy(input, DragFor(aim, AnglesInView(ct, aimAt - ct->position())));
      return;
    }

    case Phase::Button:
    case Phase::LevelOver: return;
  }
}

void PlaytestBot::BeginAim(InputSystem& input, const Vec2& at, AimController* aim, double now) {
  Press(input, at);
  _lastMouseAbsolute = aim->mouseAbsolute();
  _phase = Phase::Aiming;
  _phaseSince = now;
  if (_hand) {
    _reactAt = -1.0;  // the next missile is seen afresh
    _arrivedAt = -1.0;
    _holdFor = _hand->DrawHold();
    _trackedPart.Reset();
    _trackedProp.Reset();
  }
}

Vec2 PlaytestBot::DragFor(AimController* aim, const Vec2& error) {
  const Vec2 abs = aim->mouseAbsolute();
  const Vec2 turning = abs - _lastMouseAbsolute;  // the filter's output last frame
  _lastMouseAbsolute = abs;
  Vec2 pixels{0.f};
  for (int a = 0; a < 2; ++a) {
    const float want = std::clamp(error[a] * kSteerGain, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    const float m = std::max(1.f, aim->smoothing[a]);
    const float s = std::max(1e-3f, aim->sensitivity[a]);
    const float input = std::clamp(turning[a] + (want - turning[a]) * m, -kFilterClip, kFilterClip);
    pixels[a] = input / (s * m) / InputSystem::kMouseAxisScale;
  }
  return pixels;
}

void PlaytestBot::AimAsAPerson(InputSystem& input, AimController* aim, BodyPart* target, GameObject* prop,
                               double now) {
  const double aimTime = now - _phaseSince;
  if (aimTime > kMaxAimTime) {
    Release(input);  // a shot into whatever is in front, as a person's can be
    _phase = Phase::AfterShot;
    return;
  }
  if (!target && !prop) return;
  // A new mark (the first, or the part given up for another): a new landing and track.
  if (_trackedPart.get() != target || _trackedProp.get() != prop) {
    _trackedPart = target;
    _trackedProp = prop;
    _hand->StartAim();
    _arrivedAt = -1.0;
  }
  const Camera* cam = aim->aimCamera();
  const Transform* ct = cam->transform();
  const Vec3 point = prop ? PropAimPoint(prop) : AimPoint(target);
  const Vec3 seen = _hand->Follow(now, point);
  const float distance = glm::length(point - ct->position());
  const Vec2 error = AnglesInView(ct, seen - ct->position()) +
                     _hand->AimOffsetDegrees(distance, float(aimTime), cam->fieldOfView);
  if (_arrivedAt < 0.0 && glm::length(error) < kOnMarkDegrees) _arrivedAt = now;
  // The person lets go once the hold is past the aim's minimum and they have stayed
  // on the mark a moment; the missile goes where the aim is, not where they meant.
  if (aimTime > kHoldTime && _arrivedAt >= 0.0 && now - _arrivedAt >= _holdFor) {
    // A careful person looks at the crosshair first; one who meant to fire at any
    // part has nothing to wait for.
    const Crosshair* cross = aim->crosshair();
    if (!_careless && !_anyPart && cross && cross->state() != CrossHairStates::Hit && _hand->DrawCheck()) {
      _hand->Correct();
      _arrivedAt = -1.0;
      _holdFor = _hand->DrawHold();
      return;
    }
    Release(input);
    _phase = Phase::AfterShot;
    return;
  }
  Vec2 pixels = DragFor(aim, error);
  const float most = _hand->MaxDragPixels(Time::unscaledDeltaTime(), float(Screen::height()));
  const float drag = glm::length(pixels);
  if (drag > most) pixels *= most / drag;
  MoveBy(input, pixels);
}

GameObject* PlaytestBot::NoticedThrownProp(double now) {
  GameObject* prop = ThrownProp();
  if (!_hand || !prop) return prop;
  if (_thrownSeen.get() != prop) {
    _thrownSeen = prop;
    _thrownNoticeAt = now + _hand->DrawReaction();
  }
  return now >= _thrownNoticeAt ? prop : nullptr;
}

BodyPart* PlaytestBot::ChooseTarget(AimController* aim) const {
  Camera* cam = aim->aimCamera();
  PlayerGun* gun = aim->Gun();
  if (!cam || !gun) return nullptr;
  const Bullet* missile = gun->LoadedBullet();
  const Transform* ct = cam->transform();
  BodyPart* best = nullptr;
  float bestAngle = 1e9f;
  for (BodyPart* part : FindObjectsOfType<BodyPart>()) {
    if (!Shootable(part) || (!_anyPart && !Matches(part, missile))) continue;
    const Vec2 a = AnglesInView(ct, AimPoint(part) - ct->position());
    const float angle = std::sqrt(a.x * a.x + a.y * a.y);
    // Ties go to the first in scene order, so the choice never depends on memory layout.
    if (angle < bestAngle - 1e-4f) {
      bestAngle = angle;
      best = part;
    }
  }
  return best;
}

bool PlaytestBot::AimIsOnMatchingPart(AimController* aim) const {
  Camera* cam = aim->aimCamera();
  PlayerGun* gun = aim->Gun();
  if (!cam || !gun) return false;
  // The same ray the shot takes.
  RaycastHit hit;
  const Transform* ct = cam->transform();
  if (!Physics::Raycast(ct->position(), ct->forward(), hit, 1000.f, LayerMask::All(), QueryTriggerInteraction::Ignore) ||
      !hit.collider)
    return false;
  const BodyPart* part = hit.collider->gameObject()->GetComponent<BodyPart>();
  return Shootable(part) && (_anyPart || Matches(part, gun->LoadedBullet()));
}

GameObject* PlaytestBot::ThrownProp() const {
  for (Throwable* t : FindObjectsOfType<Throwable>())
    if (t->IsThrown() && !t->IsDestroyed()) return t->gameObject();
  return nullptr;
}

GameObject* PlaytestBot::CoinPropToShoot(AimController* aim) const {
  Camera* cam = aim->aimCamera();
  if (!cam) return nullptr;
  const Transform* ct = cam->transform();
  GameObject* best = nullptr;
  float bestAngle = 1e9f;
  for (Destructible* d : FindObjectsOfType<Destructible>()) {
    if (d->IsDestroyed() || (d->coins < 1 && !d->GetComponent<Crate>())) continue;
    const Vec2 a = AnglesInView(ct, PropAimPoint(d->gameObject()) - ct->position());
    const float angle = std::sqrt(a.x * a.x + a.y * a.y);
    if (angle < bestAngle - 1e-4f) {
      bestAngle = angle;
      best = d->gameObject();
    }
  }
  return best;
}

bool PlaytestBot::AimIsOnProp(AimController* aim, const GameObject* prop) const {
  Camera* cam = aim->aimCamera();
  if (!cam || !prop) return false;
  RaycastHit hit;
  const Transform* ct = cam->transform();
  return Physics::Raycast(ct->position(), ct->forward(), hit, 1000.f, LayerMask::All(), QueryTriggerInteraction::Ignore) &&
         hit.collider && hit.collider->gameObject() == prop;
}

bool PlaytestBot::AimIsBlockedByProp(AimController* aim) const {
  Camera* cam = aim->aimCamera();
  if (!cam) return false;
  RaycastHit hit;
  const Transform* ct = cam->transform();
  if (!Physics::Raycast(ct->position(), ct->forward(), hit, 1000.f, LayerMask::All(), QueryTriggerInteraction::Ignore) ||
      !hit.collider)
    return false;
  const GameObject* g = hit.collider->gameObject();
  const Destructible* d = g->GetComponent<Destructible>();
  return (d && !d->IsDestroyed()) || g->GetComponent<DestructPart>() != nullptr;
}

bool PlaytestBot::NextColorMatches(const PlayerGun* gun) const {
  const Index* index = Index::instance();
  const bool rainbow = index && gun->NextColor() == index->rainbowColorCode;
  for (BodyPart* part : FindObjectsOfType<BodyPart>())
    if (Shootable(part) && ColorHelper::Matches(part->color, gun->NextColor(), rainbow)) return true;
  return false;
}

bool PlaytestBot::SwapButton(Vec2& pixel) const {
  // The widget offers a swap while its content and its swap arrow are shown.
  const MissileUI* widget = FindObjectOfType<MissileUI>();
  const GameObject* ui = GameObject::FindWithTag("UICamera");
  const Camera* cam = ui ? ui->GetComponent<Camera>() : nullptr;
  const Collider* area = widget ? widget->gameObject()->GetComponent<Collider>() : nullptr;
  if (!cam || !area || !area->enabled()) return false;
  const GameObject* content = widget->content.get();
  const GameObject* arrow = widget->switchArrow.get();
  if ((content && !content->activeInHierarchy()) || !arrow || !arrow->activeInHierarchy()) return false;
  pixel = Vec2(cam->WorldToScreenPoint(area->bounds().center));
  return pixel.x > 0.f && pixel.y > 0.f && pixel.x < float(Screen::width()) && pixel.y < float(Screen::height());
}

void PlaytestBot::Press(InputSystem& input, const Vec2& at) {
  _pointer = at;
  InputEvent e;
  e.type = InputEvent::Type::MouseMove;
  e.position = at;
  input.Push(e);
  e.type = InputEvent::Type::MouseDown;
  input.Push(e);
  _pressed = true;
}

void PlaytestBot::MoveBy(InputSystem& input, const Vec2& pixels) {
  if (std::abs(pixels.x) < 1e-4f && std::abs(pixels.y) < 1e-4f) return;
  _pointer += pixels;
  InputEvent e;
  e.type = InputEvent::Type::MouseMove;
  e.position = _pointer;
  input.Push(e);
}

void PlaytestBot::Release(InputSystem& input) {
  InputEvent e;
  e.type = InputEvent::Type::MouseUp;
  e.position = _pointer;
  input.Push(e);
  _pressed = false;
}

std::string PlaytestBot::AimReport() {
  std::string out = "{";
  auto field = [&out](const char* name, const std::string& value) {
    if (out.size() > 1) out += ",";
    out += std::string("\"") + name + "\":" + value;
  };
  auto pixel = [](const Vec3& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.2f,%.2f]", double(p.x), double(p.y));
    return std::string(buf);
  };
  GameScene* scene = FindObjectOfType<GameScene>();
  field("scene", "\"" + (Engine::HasCurrent() ? Engine::Current().activeSceneName() : std::string()) + "\"");
  field("playing", scene && scene->isPlaying() ? "true" : "false");
  field("firstTouch", scene && scene->firstTouch ? "true" : "false");
  field("outcome", std::string("\"") + (scene ? scene->outcome() : "") + "\"");
  const PauseScreen* pause = FindObjectOfType<PauseScreen>();
  field("paused", pause && pause->isPaused() ? "true" : "false");
  AimController* aim = scene ? scene->aimController() : nullptr;
  Camera* cam = aim ? aim->aimCamera() : nullptr;
  PlayerGun* gun = aim ? aim->Gun() : nullptr;
  const Player* player = FindObjectOfType<Player>();
  const bool ready = gun && gun->HasBulletLoaded() && aim->isPlaying && !(player && player->running());
  field("ready", ready ? "true" : "false");
  field("aiming", aim && aim->IsAiming() ? "true" : "false");
  if (!cam) {
    field("aim", "null");
    field("target", "null");
    field("onTarget", "false");
    return out + "}";
  }
  const Transform* ct = cam->transform();
  field("aim", pixel(cam->WorldToScreenPoint(ct->position() + ct->forward() * 10.f)));
  const Bullet* missile = gun ? gun->LoadedBullet() : nullptr;
  const BodyPart* best = nullptr;
  float bestAngle = 1e9f;
  for (int pass = 0; pass < 2 && !best; ++pass) {
    for (BodyPart* part : FindObjectsOfType<BodyPart>()) {
      if (!Shootable(part) || (pass == 0 && !Matches(part, missile))) continue;
      const Vec2 a = AnglesInView(ct, AimPoint(part) - ct->position());
      const float angle = std::sqrt(a.x * a.x + a.y * a.y);
      if (angle < bestAngle - 1e-4f) {
        bestAngle = angle;
        best = part;
      }
    }
  }
  field("target", best ? pixel(cam->WorldToScreenPoint(AimPoint(best))) : "null");
  bool onTarget = false;
  RaycastHit hit;
  if (Physics::Raycast(ct->position(), ct->forward(), hit, 1000.f, LayerMask::All(), QueryTriggerInteraction::Ignore) &&
      hit.collider)
    if (const BodyPart* part = hit.collider->gameObject()->GetComponent<BodyPart>())
      onTarget = Shootable(part) && Matches(part, missile);
  field("onTarget", onTarget ? "true" : "false");
  return out + "}";
}
