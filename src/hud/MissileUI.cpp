#include "hud/MissileUI.h"

#include "aiming/PlayerGun.h"
#include "flow/GameManager.h"
#include "projectiles/Bullet.h"
#include "flow/Index.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

namespace {
// Colours are the same when their channels differ by almost nothing.
bool SameColor(const Color& a, const Color& b) {
  // Squared distance over four channels, which saves a square root: the limit 1e-10 is a distance
  // of 0.00001, far below one 8-bit colour step (about 0.004).
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
}  // namespace

void MissileUI::Fields(FieldVisitor& v) {
  Visit(v, "SwitchBulletEvent", SwitchBulletEvent);
  Visit(v, "normalBulletSprite", normalBulletSprite);
  Visit(v, "rainbowBulletSprite", rainbowBulletSprite);
  Visit(v, "currentBulletSprite", currentBulletSprite);
  Visit(v, "nextBulletSprite", nextBulletSprite);
  Visit(v, "switchArrow", switchArrow);
  Visit(v, "content", content);
  Visit(v, "tutorial", tutorial);
}

void MissileUI::Start() {
  _playerGun = FindObjectOfType<PlayerGun>();
  if (PlayerGun* gun = _playerGun.get())
    if (SpriteRenderer* icon = currentBulletSprite.get()) icon->color = gun->CurrentColor();
  if (GameObject* arrow = switchArrow.get()) arrow->SetActive(false);
  _collider = gameObject()->GetComponent<Collider>();
  _lastCheckTime = Time::time();
  for (SpriteRenderer* icon : {currentBulletSprite.get(), nextBulletSprite.get()})
    if (icon) icon->sprite = normalBulletSprite.get();
}

void MissileUI::Update() {
  Collider* press = _collider.get();
  GameObject* shown = content.get();
  if (shown && !shown->activeInHierarchy()) {
    if (press) press->SetEnabled(false);
    return;
  }
  if (press) press->SetEnabled(true);

  GameObject* arrow = switchArrow.get();
  // A swap of two missiles of one colour changes nothing (it only throws the loaded
  // missile away for a reload of the same colour): neither the arrow nor the hint
  // offers it. An arrow held back comes back once the colours differ while the missile
  // is ready; a shot or a reload in between hides it as before.
  const PlayerGun* theGun = _playerGun.get();
  const bool sameColors =
      theGun && theGun->CurrentColor().a > 0.f && SameColor(theGun->CurrentColor(), theGun->NextColor());
  if (arrow) {
    if (sameColors && arrow->activeSelf()) {
      arrow->SetActive(false);
      _arrowHeldBack = true;
    } else if (_arrowHeldBack && (!theGun || !theGun->HasBulletLoaded())) {
      _arrowHeldBack = false;
    } else if (_arrowHeldBack && !sameColors) {
      arrow->SetActive(true);
      _arrowHeldBack = false;
    }
  }
  if (GameObject* hint = tutorial.get()) {
    if (_hasSwitched || GameManager::Instance()->LevelIndex != 1 || sameColors)
      hint->SetActive(false);
    else if (Bullet::ShotsFired >= 1 && arrow && arrow->activeSelf())
      hint->SetActive(true);
  }

  const float now = Time::unscaledTime();
  if (now - _lastCheckTime < 0.1f) return;
  _lastCheckTime = now;
  // The gun is made when the level starts; a scene that made it later is looked up again.
  if (!_playerGun) _playerGun = FindObjectOfType<PlayerGun>();
  if (PlayerGun* gun = _playerGun.get()) {
    ShowIcon(currentBulletSprite.get(), gun->CurrentColor());
    ShowIcon(nextBulletSprite.get(), gun->NextColor());
  }
}

void MissileUI::ShowIcon(SpriteRenderer* icon, const Color& color) {
  if (!icon) return;
  const Index* index = Index::instance();
  if (index && SameColor(color, index->rainbowColorCode)) {
    // The rainbow sprite brings its own colours, so the tint is white; the normal sprite takes the
    // gun's colour as its tint.
    icon->sprite = rainbowBulletSprite.get();
    icon->color = Color(1.f, 1.f, 1.f, 1.f);
  } else {
    icon->sprite = normalBulletSprite.get();
    icon->color = color;
  }
}

void MissileUI::UpdateState() {
  if (PlayerGun* gun = _playerGun.get())
    if (SpriteRenderer* icon = nextBulletSprite.get()) icon->color = gun->NextColor();
}

void MissileUI::SetIconsShown(bool shown) {
  for (SpriteRenderer* icon : {currentBulletSprite.get(), nextBulletSprite.get()})
    if (icon) icon->gameObject()->SetActive(shown);
}

void MissileUI::SwitchBullet() {
  GameObject* arrow = switchArrow.get();
  // The hint and the effects depend on the arrow, but the event below is raised on each press.
  if (arrow && arrow->activeSelf()) {
    _hasSwitched = true;
    // A press during a running punch starts no second one, so the scales do not add up.
    if (!Tween::IsTweening(transform())) Tween::PunchScale(transform(), Vec3(0.15f), 0.2f, 10, 1.f);
    SetIconsShown(false);
    // The wait is longer than the 0.1 s poll, which gives the icons time to take new colours while
    // hidden.
    Tween::Delay(this, 0.25f, Clock::Unscaled, [this] { SetIconsShown(true); });
  }
  if (EventChannel* e = SwitchBulletEvent.get()) e->Raise();
}
