/*
 * Steers the player's view from mouse or touch movement, decides when a release fires, and reports
 * the results of hits. Init must run first: it creates the gun and crosshair, ties the missiles'
 * reports to NotifyHit and NotifyWrong, and sets isPlaying, without which Update stops early. Each
 * Update then eases zoom and gun position, starts or ends an aim, lets CheckAim mark the enemy
 * under the crosshair, and turns the accumulated movement into a rotation. A release goes through
 * Shoot, which spends a missile from the shared playerBullets counter and hands the target point
 * to the gun. The aim itself is held in _isAiming and its start and stop times.
 */
#include "aiming/AimController.h"

#include <algorithm>
#include <cmath>

#include "aiming/Crosshair.h"
#include "aiming/PlayerGun.h"
#include "aiming/SniperOverlay.h"
#include "characters/BodyPart.h"
#include "characters/ShotTargets.h"
#include "characters/VoxelColorCharacter.h"
#include "characters/WeakSpot.h"
#include "common/ColorHelper.h"
#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "flow/Index.h"
#include "flow/Level.h"
#include "platform/core/Layers.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/services/EventChannel.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/Tween.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletCamera.h"
#include "props/Throwable.h"

namespace {
// Mouse and finger aim alike: a touch's movement in pixels is scaled as the mouse axes are.
constexpr float kTouchScale = 0.015f;
constexpr float kMinAimTime = 0.3f;  // s of real time before a release fires
}  // namespace

// uiCamera is not among the visited fields, so other code has to assign it: Init copies it to the
// scope overlay, and checkUIHit needs it to keep presses on the interface from starting an aim.
void AimController::Fields(FieldVisitor& v) {
  Visit(v, "enemiesAlive", enemiesAlive);
  Visit(v, "clampInDegrees", clampInDegrees);
  Visit(v, "startSensitivity", startSensitivity);
  Visit(v, "startSmoothing", startSmoothing);
  Visit(v, "endSensitivity", endSensitivity);
  Visit(v, "endSmoothing", endSmoothing);
  Visit(v, "sensitivity", sensitivity);
  Visit(v, "smoothing", smoothing);
  Visit(v, "hitEverything", hitEverything);
  Visit(v, "playerBullets", playerBullets);
  Visit(v, "crossHairPrefab", crossHairPrefab);
  Visit(v, "aimPosition", aimPosition);
  Visit(v, "aimPositionSniper", aimPositionSniper);
  Visit(v, "startAimEvent", startAimEvent);
  Visit(v, "stopAimEvent", stopAimEvent);
  Visit(v, "isRunning", isRunning);
  Visit(v, "hitFeedback", hitFeedback);
  Visit(v, "wrongHitFeedback", wrongHitFeedback);
  Visit(v, "rainbowFeedback", rainbowFeedback);
  Visit(v, "gunWrapper", gunWrapper);
  Visit(v, "uiRaycastLayerMask", uiRaycastLayerMask);
  Visit(v, "sniperNearClip", sniperNearClip);
}

PlayerGun* AimController::Gun() const { return _gun.get(); }
Camera* AimController::aimCamera() const { return _camera.get(); }
Crosshair* AimController::crosshair() const { return _crosshair.get(); }
Bullet* AimController::lastFiredBullet() const { return _lastFired.get(); }

float AimController::RareChance() const { return _gun ? _gun->rareChance : 0.f; }
// The chance is stored in the gun alone, so a value set before Init has created the gun is
// dropped.
void AimController::SetRareChance(float chance) {
  if (PlayerGun* g = _gun.get()) g->rareChance = chance;
}

// The level type is read once here, so the active level has to be chosen before this call; with no
// active level the default gun is used. uiCamera must also be set by now for the sniper overlay to
// receive it.
void AimController::Init() {
  const Vec3 e = transform()->localEulerAngles();
  // The starting angles stay the centre of the view. Update adds the mouse offset to them, and the
  // clamp is measured from them.
  targetDirection = {e.x, e.y};
  _camera = gameObject()->GetComponentInChildren<Camera>(true);
  _hasShot = false;
  _targetFOV = 82.f;
  hitCombo = 0;
  if (Crosshair* tmpl = crossHairPrefab.get()) {
    _crosshair = Instantiate(tmpl);
    if (_crosshair) _crosshair->gameObject()->SetActive(false);
  }
  GameManager* gm = GameManager::Instance();
  Level* level = gm->activeLevel.get();
  const bool sniper = level && level->type == LevelType::Sniper;
  // The aim point itself is moved, so Update can read aimPosition without a case for sniper
  // levels.
  if (sniper && aimPosition && aimPositionSniper) aimPosition->SetPosition(aimPositionSniper->position());
  Index* index = Index::instance();
  PlayerGun* tmpl = index ? (sniper ? index->sniperGun.get() : index->defaultGun.get()) : nullptr;
  if (tmpl) _gun = Instantiate(tmpl, gunWrapper.get());
  if (sniper && index && index->sniperOverlay) {
    GameObject* overlay = Instantiate(index->sniperOverlay.get());
    if (SniperOverlay* o = overlay->GetComponent<SniperOverlay>()) o->uiCamera = uiCamera.get();
    // The scope shows what lies beyond the lens: nothing this close to the eye (the
    // launcher, the loaded missile) is drawn in it.
    if (Camera* cam = _camera.get()) cam->nearClipPlane = std::max(cam->nearClipPlane, sniperNearClip);
  }
  // Seconds that the zoom and the raised gun are kept after an aim ends, so that a quick second
  // press does not start from the resting view.
  _stayAimingTime = sniper ? 0.5f : 0.2f;
  if (PlayerGun* g = _gun.get()) {
    // Gun and controller share one counter, so the missile that Shoot subtracts is seen by both.
    g->totalBullets = playerBullets.get();
    // Missiles tell the controller how their shots ended while it is active.
    Ref<AimController> self(this);
    // A missile can land long after it was fired, so the listeners hold a Ref and test it on each
    // call instead of capturing this.
    g->shotListener.hit = [self](BodyPart* part, bool noCombo) {
      if (AimController* a = self.get(); a && a->isActiveAndEnabled()) a->NotifyHit(part, noCombo);
    };
    g->shotListener.wrong = [self](bool playFeedback) {
      if (AimController* a = self.get(); a && a->isActiveAndEnabled()) a->NotifyWrong(playFeedback);
    };
    // With the target equal to the resting place, the gun stays still until the first aim moves
    // the target.
    _startPosition = _gunTargetPosition = g->transform()->localPosition();
  }
  _maxAimTime = -1.f;
  // This has to follow the creation of the gun, whose zoomLevel it reads.
  UpdateWeaponStats();
  isPlaying = true;
}

void AimController::SetPlaying(bool playing) {
  isPlaying = playing;
  if (PlayerGun* g = _gun.get()) g->canReload = playing;
}

void AimController::Reload() {
  if (PlayerGun* g = _gun.get(); g && g->canReload) g->ReLoad();
  // Once a shot has been fired, a reload restarts the minimum aim time, so a release within 0.3 s
  // of it does not fire.
  if (_hasShot) _startAimTime = Time::unscaledTime();
}

// Blends sensitivity and smoothing between their start and end values by _stability. A gun with
// zoom sets that to 0.5, so a sensitivity going from 2 to 4 would become 3 on both axes.
void AimController::UpdateWeaponStats() {
  if (PlayerGun* g = _gun.get(); g && g->zoomLevel > 0.f) _stability = 0.5f;
  const float t = Mathf::Clamp01(_stability);
  const float s = startSensitivity + (endSensitivity - startSensitivity) * t;
  const float m = startSmoothing + (endSmoothing - startSmoothing) * t;
  sensitivity = {s, s};
  smoothing = {m, m};
}

// _mouseAbsolute is left as it is, so the next Update that runs while playing turns the view back
// to the aimed direction.
void AimController::ResetRotations() { Tween::Rotate(transform(), {0.f, 0.f, 0.f}, 0.5f); }

void AimController::HideCrosshair() {
  if (Crosshair* c = _crosshair.get()) c->gameObject()->SetActive(false);
}
void AimController::ShowCrosshair() {
  if (Crosshair* c = _crosshair.get()) c->gameObject()->SetActive(true);
}

// Releases the marked character and forgets the part; if the part is already gone, only the
// reference is cleared.
void AimController::Untarget() {
  if (BodyPart* p = lastTargetPart.get())
    if (VoxelColorCharacter* c = p->Character()) c->SetTargeted(false);
  lastTargetPart.Reset();
}

void AimController::Update() {
  // Aim times use the unscaled clock, so slow motion does not stretch them; easing and sway follow
  // game time.
  const float dt = Time::deltaTime();
  const double u = Time::unscaledTime();
  const double g = Time::time();
  // Each frame covers a share of the remaining distance: at 1/60 s the share is 0.1, so going from
  // 82 to 62 the first step gives 80. The clamp keeps a long frame from overshooting.
  if (Camera* cam = _camera.get())
    cam->fieldOfView += (_targetFOV - cam->fieldOfView) * Mathf::Clamp01(6.f * dt);
  PlayerGun* gun = _gun.get();
  if (gun) {
    Transform* gt = gun->transform();
    gt->SetLocalPosition(gt->localPosition() + (_gunTargetPosition - gt->localPosition()) * Mathf::Clamp01(5.5f * dt));
    gun->enemiesAlive = enemiesAlive;
  }
  // This comes after the easing, so zoom and gun still settle while play is stopped.
  if (!isPlaying) {
    HideCrosshair();
    return;
  }
  const bool ready = gun && gun->HasBulletLoaded();

  // A release too soon after the press cancels the aim and costs no missile: pressed at 10.0 s, a
  // release at 10.2 s only ends the aim, one at 10.4 s fires. EndAim runs in both cases, so the
  // stop event is raised either way.
  if (_isAiming && Input::GetMouseButtonUp(0) && ready) {
    if (u - _startAimTime > kMinAimTime) {
      Shoot();
      lastShotTime = u;
    }
    EndAim();
  } else if (_isAiming && Time::paused()) {
    // The pause screen came up over the aim and took its press: the aim ends without
    // a shot, and the player aims again after the pause.
    EndAim();
  }

  const Quat T = QuatFromEuler({targetDirection.x, targetDirection.y, 0.f});
  Vec2 d{0.f};
  if (Input::GetMouseButton(0) && ready && !isRunning) {
    _firstFrameSinceAim = false;
    if (!_isAiming) {
      // Tested on each frame until an aim begins, so a press that starts on the interface and
      // slides off it begins the aim at that point.
      if (checkUIHit()) return;  // no aim starts over the interface
      _firstFrameSinceAim = true;
      _isAiming = true;
      _startAimTime = u;
      if (EventChannel* e = startAimEvent.get()) e->Raise();
    }
    // The crosshair waits for the same limit as the shot, so it appears when a release would start
    // to fire.
    if (Crosshair* c = _crosshair.get(); c && !c->gameObject()->activeSelf() && u - _startAimTime > kMinAimTime)
      ShowCrosshair();
    if (Input::touchCount() == 0)
      d = {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
    else
      d = Input::GetTouch(0).deltaPosition * kTouchScale;
    if (FloatVariable* b = playerBullets.get(); b && b->value > 0.f) {
      // A zoomLevel of 2 gives a field of view of 42; without zoom it is 62.
      _targetFOV = 62.f - 10.f * (gun ? gun->zoomLevel : 0.f);
      if (Transform* ap = aimPosition.get()) _gunTargetPosition = ap->localPosition();
      CheckAim();
    }
  } else if (u - _stopAimTime > _stayAimingTime) {
    _gunTargetPosition = _startPosition;
    _targetFOV = 82.f;
  }

  if (_firstFrameSinceAim) {
    _smoothMouse = {0.f, 0.f};  // the touch-down jump is discarded
  } else {
    // Smoothing both scales the input and divides the step, so one movement is spread over frames
    // without losing its total. With smoothing 4, sensitivity 2 and a movement of 0.5, v is 4: the
    // first frame adds 1, the next 0.75, and the sum tends to 4. Without input the view glides to
    // rest.
    for (int a = 0; a < 2; ++a) {
      const float v = Mathf::Clamp(d[a] * sensitivity[a] * smoothing[a], -8.f, 8.f);
      _smoothMouse[a] += (v - _smoothMouse[a]) * Mathf::Clamp01(1.f / smoothing[a]);
    }
  }
  _mouseAbsolute += _smoothMouse;
  // The limit is the full width of the range: 90 allows 45 degrees to each side, and 360 or more
  // switches it off for that axis.
  for (int a = 0; a < 2; ++a)
    if (clampInDegrees[a] < 360.f)
      _mouseAbsolute[a] = Mathf::Clamp(_mouseAbsolute[a], -clampInDegrees[a] * 0.5f, clampInDegrees[a] * 0.5f);

  Transform* t = transform();
  const Quat pitch = QuatAngleAxis(-_mouseAbsolute.y, T * Vector3::right) * T;
  // The pitch has to be applied before the next line, which converts the up direction into the
  // local space of the pitched transform. Yaw then turns about the true vertical, and the view
  // does not roll when looking up or down.
  t->SetLocalRotation(pitch);
  Quat yaw = QuatAngleAxis(_mouseAbsolute.x, t->InverseTransformDirection(Vector3::up));
  if (_isAiming) {
    // The sway is added to the rotation only, never to _mouseAbsolute, so it cannot drift. At a
    // stability of 0.5 its amplitude is 0.175; at 1 it vanishes.
    const float sway = (1.f - _stability) * 0.35f;
    yaw = yaw * QuatFromEuler({sway * std::sin(4.f * g), sway * std::sin(6.f * g), 0.f});
  }
  t->SetLocalRotation(pitch * yaw);
}

void AimController::EndAim() {
  _isAiming = false;
  _stopAimTime = Time::unscaledTime();
  HideCrosshair();
  if (EventChannel* e = stopAimEvent.get()) e->Raise();
}

// Without a uiCamera nothing counts as interface, and an aim can start anywhere.
bool AimController::checkUIHit() const {
  Camera* cam = uiCamera.get();
  if (!cam) return false;
  RaycastHit hit;
  if (!Physics::Raycast(cam->ScreenPointToRay(Vec2(Input::mousePosition())), hit, 1000.f, uiRaycastLayerMask))
    return false;
  return hit.collider && hit.collider->gameObject()->layer == Layers::NameToLayer("UI");
}

// Looks along the camera's centre, sets the crosshair state and keeps lastTargetPart and the
// characters' targeted flag in step. Returns true only over a part that counts as a target.
bool AimController::CheckAim() {
  Camera* cam = _camera.get();
  if (!cam) return false;
  RaycastHit hit;
  const bool got = Physics::Raycast(cam->transform()->position(), cam->transform()->forward(), hit);
  Crosshair* cross = _crosshair.get();
  PlayerGun* gun = _gun.get();
  BodyPart* part = got && hit.collider ? hit.collider->gameObject()->GetComponent<BodyPart>() : nullptr;
  // An impostor part counts even when it is destroyed or indestructible.
  if (part && (part->impostorPart || (!part->IsDestroyed() && !part->indestructible))) {
    // Characters are told only when the part changes; moving between two parts of one enemy does
    // not release it in between.
    if (part != lastTargetPart.get()) {
      // A crouching enemy stands up again once the aim moves to another enemy.
      if (BodyPart* prev = lastTargetPart.get())
        if (prev->Character() && prev->Character() != part->Character()) prev->Character()->SetTargeted(false);
      if (VoxelColorCharacter* c = part->Character()) c->SetTargeted(true);
      lastTargetPart = part;
    }
    // The hint passes its own tolerance, while Shoot calls Matches without one, so the crosshair
    // state is not what decides the shot.
    const bool match = hitEverything || (gun && ColorHelper::Matches(part->color, gun->CurrentColor(),
                                                                     gun->IsRainbowBullet(),
                                                                     ColorHelper::kAimHintTolerance));
    if (cross) cross->SetState(match ? CrossHairStates::Hit : CrossHairStates::NoHit);
    return true;
  }
  // A prop in the air can be shot down.
  const Throwable* thrown = got && hit.collider ? hit.collider->gameObject()->GetComponent<Throwable>() : nullptr;
  if (cross) cross->SetState(thrown && thrown->IsThrown() ? CrossHairStates::Hit : CrossHairStates::Normal);
  Untarget();
  return false;
}

// False means that no missile was fired or that the ray hit nothing; in the second case a missile
// has still been spent.
bool AimController::Shoot() {
  FloatVariable* bullets = playerBullets.get();
  PlayerGun* gun = _gun.get();
  if (!bullets || bullets->value <= 0.f || !gun) return false;
  // Nothing in the gun: a shot would spend a missile that never flies.
  if (!gun->LoadedBullet()) return false;
  _isAiming = false;
  _hasShot = true;
  bullets->value -= 1.f;
  // Below one missile there is nothing left to load: going from 1 to 0 stops reloading.
  if (bullets->value < 1.f) gun->canReload = false;
  Camera* cam = _camera.get();
  const Vec3 origin = cam ? cam->transform()->position() : transform()->position();
  const Vec3 dir = cam ? cam->transform()->forward() : transform()->forward();
  RaycastHit hit;
  if (!ShotTargets::Raycast(origin, dir, hit, 1000.f)) {
    Camera* main = Camera::main();
    // With nothing hit, the missile still needs a point to fly to, so one is taken 150 units
    // ahead.
    const Vec3 point = main ? main->transform()->position() + main->transform()->forward() * 150.f
                            : origin + dir * 150.f;
    Untarget();
    gun->Shoot(point, nullptr, false);
    return false;
  }
  GameObject* hitObject = hit.collider->gameObject();
  BodyPart* b = hitObject->GetComponent<BodyPart>();
  WeakSpot* w = hitObject->GetComponent<WeakSpot>();
  // A weak spot takes precedence over a body part on the same object; with neither, p stays null.
  ShootablePart* p = w ? static_cast<ShootablePart*>(w) : static_cast<ShootablePart*>(b);
  // The missile still flies to an indestructible part, but the hit cannot match or start slow
  // motion.
  if (b && b->indestructible) {
    b = nullptr;
    p = nullptr;
  }
  const Vec3 H = hit.point;
  bool slowMo = false;
  GameObject* marker = nullptr;
  if (p) {
    const bool match = hitEverything || ColorHelper::Matches(p->color, gun->CurrentColor(), gun->IsRainbowBullet());
    if (match) {
      if (b) lastHit = b->bodyPartType;
      const float D = glm::length(transform()->position() - H);
      // Slow motion is kept for the last enemy, from LevelIndex 2 on. It takes a weak spot, a head
      // or torso more than 3 units away, or an owner with at most 3 shootable parts left: a torso
      // at distance 5 qualifies, one at distance 2 on an enemy with 4 parts does not.
      if (enemiesAlive <= 1 && GameManager::Instance()->LevelIndex >= 2) {
        VoxelColorCharacter* owner = b ? b->Character() : nullptr;
        slowMo = w != nullptr ||
                 (b && ((D > 3.f && (b->bodyPartType == BodyPartType::Head || b->bodyPartType == BodyPartType::Torso)) ||
                        (owner && owner->getNumShootableParts() <= 3)));
        if (owner && owner->disableSlowMoHits) slowMo = false;
        // A prop in the air holds the time scale itself.
        if (slowMo)
          for (Throwable* thrown : FindObjectsOfType<Throwable>())
            if (thrown->IsThrown()) slowMo = false;
      }
    }
  }
  // Read before gun->Shoot, while the missile is still the loaded one.
  Bullet* fired = gun->LoadedBullet();
  if (slowMo) {
    Index* index = Index::instance();
    if (index && index->bulletCameraPrefab && fired) {
      BulletCamera* cam2 = Instantiate(index->bulletCameraPrefab.get());
      // Follow the missile being fired, never an older one still in the scene.
      cam2->target = fired;
      // Reckons with half the bullet speed: 20 units at speed 40 give 1 s.
      cam2->hitTime = glm::length(transform()->position() - H) / (gun->BulletSpeed() * 0.5f);
    }
  }
  if (slowMo && fired) {
    // A slow-motion missile homes on the hit point as the part moves; the missile
    // removes the marker when it ends.
    marker = GameObject::Create("HitPoint", p->transform());
    // The world position is set after parenting, so the marker sits at the hit point and then
    // moves with the part.
    marker->transform()->SetPosition(H);
  }
  _lastFired = fired;
  gun->Shoot(H, marker ? marker->transform() : nullptr, slowMo);
  Untarget();
  return true;
}

void AimController::NotifyHit(BodyPart* b, bool noCombo) {
  // Hits below LevelIndex 2, or flagged noCombo, break the streak instead of leaving it unchanged.
  if (noCombo || GameManager::Instance()->LevelIndex < 2) {
    hitCombo = 0;
  } else {
    ++hitCombo;
    // Every third hit in a row grants a rainbow bullet. The value is set to 1, not added to, so
    // unused ones do not pile up.
    if (hitCombo % 3 == 0) {
      if (PlayerGun* g = _gun.get()) g->rainbowBullets = 1.f;
      if (FeedbackPlayer* f = rainbowFeedback.get()) f->PlayFeedbacks();
    }
  }
  // Without a part the hit still counts for the combo, but lastHit stays and no hit feedback
  // plays.
  if (b) {
    lastHit = b->bodyPartType;
    if (FeedbackPlayer* f = hitFeedback.get()) f->PlayFeedbacks();
  }
}

void AimController::NotifyWrong(bool playFeedback) {
  // The streak ends even when the feedback is suppressed.
  hitCombo = 0;
  if (FeedbackPlayer* f = wrongHitFeedback.get(); f && playFeedback) f->PlayFeedbacks();
}
