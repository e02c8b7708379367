#include "aiming/PlayerGun.h"

#include "characters/BodyPart.h"
#include "characters/WeakSpot.h"
#include "common/ColorHelper.h"
#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "flow/Index.h"
#include "flow/Level.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/EventChannel.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/Tween.h"
#include "projectiles/Bullet.h"

namespace {
Color RainbowColor() {
  Index* index = Index::instance();
  return index ? index->rainbowColorCode : Color(0.f, 0.f, 0.f, 0.f);
}
const Color kBlack{0.f, 0.f, 0.f, 1.f};
// The group of the launcher's model that the loaded colour tints.
constexpr const char* kScopeGroup = "Scope";
}  // namespace

void PlayerGun::Fields(FieldVisitor& v) {
  Visit(v, "bulletStart", bulletStart);
  Visit(v, "bulletPrefab", bulletPrefab);
  Visit(v, "startBulletSpeed", startBulletSpeed);
  Visit(v, "startReloadSpeed", startReloadSpeed);
  Visit(v, "zoomLevel", zoomLevel);
  Visit(v, "shootFeedback", shootFeedback);
  Visit(v, "UpgradeWeaponFeedback", UpgradeWeaponFeedback);
  Visit(v, "separateScopeMesh", separateScopeMesh);
  Visit(v, "scopeMaterial", scopeMaterial);
  Visit(v, "rainbowMaterial", rainbowMaterial);
  Visit(v, "canReload", canReload);
  Visit(v, "rareChance", rareChance);
  Visit(v, "forceColors", forceColors);
  Visit(v, "reloadEvent", reloadEvent);
  Visit(v, "startReloadEvent", startReloadEvent);
  Visit(v, "shootEvent", shootEvent);
}

void PlayerGun::Start() {
  canReload = true;
  // A launcher built from a voxel model carries its scope as the model's "Scope" group.
  if (!separateScopeMesh)
    if (Transform* scope = transform()->FindDeep(kScopeGroup))
      separateScopeMesh = scope->gameObject()->GetComponent<MeshRenderer>();
  // Comes after the lookup above, so that a scope found in the model is painted too.
  SetScopeColor(kBlack);
  _wrapper = transform()->parent();
  ComputeStats();
}

void PlayerGun::Update() {
  // The aim controller's count goes to 0 when a group is cleared and up again when the
  // next one is counted: the colours picked from the group that fell may be worn by
  // nobody in the new one.
  if (enemiesAlive > 0 && _enemiesAliveSeen == 0) _recheckColors = true;
  _enemiesAliveSeen = enemiesAlive;
  if (_recheckColors) RecheckColors();
}

// Reads the weapon stats once and keeps the results, so it has to run again after an upgrade. With
// the default start values, stats of 10 and 10 give a missile speed of 70 and a reload factor of
// 0.8 + 0.32 = 1.12.
void PlayerGun::ComputeStats() {
  const WeaponStats& w = GameManager::Instance()->CurrentWeapon;
  _bulletSpeed = startBulletSpeed + float(w.BulletSpeed);
  _reloadSpeed = startReloadSpeed + 0.032f * float(w.ReloadSpeed);
}

void PlayerGun::UpgradeWeaponStatsEvent() {
  ComputeStats();
  if (FeedbackPlayer* f = UpgradeWeaponFeedback.get()) f->PlayFeedbacks();
}

Bullet* PlayerGun::LoadedBullet() const { return _bullet.get(); }

MeshRenderer* PlayerGun::ScopeRenderer() const { return separateScopeMesh.get(); }

// ReLoad sets _bullet before the animation begins, so the flag is needed to tell a ready missile
// from one still sliding in.
bool PlayerGun::HasBulletLoaded() const { return _bullet && !_reloading; }

double PlayerGun::readySince() const {
  if (HasBulletLoaded()) return _readySince;
  // Empty with the budget spent: no missile is coming, so there is nothing to wait for.
  if (!_bullet && totalBullets && totalBullets->value < 1.f) return 0.0;
  // A caller that subtracts this from the current time gets a wait of zero while a reload is still
  // to finish.
  return Time::unscaledTime();
}

void PlayerGun::ReLoad() {
  if (!canReload) return;
  if (Bullet* b = _bullet.get(); b && !b->IsShot()) return;  // never load twice
  Bullet* tmpl = bulletPrefab.get();
  if (!tmpl) return;
  _reloading = true;
  canReload = false;
  Bullet* bullet = Instantiate(tmpl, bulletStart ? bulletStart.get() : transform());
  _bullet = bullet;
  bullet->color = _currentColor;
  bullet->IsRainbowMissile = _currentColor == RainbowColor();
  if (_firstColor == kBlack) _firstColor = _currentColor;
  if (ColorEventChannel* e = startReloadEvent.get()) e->Raise(bullet->color);

  // The missile's way in, in the mouth's frame (x out of the tube): from beside the
  // mouth to just in front of it, then back into the tube. Our launcher is 0.75 units
  // end to end, so the way is kept within that: a start further out (two units to the
  // side) put the missile out in the scenery, by a bush or among the enemies.
  constexpr Vec3 kSlideFrom{0.2f, 0.f, 0.3f};
  constexpr Vec3 kSlideTo{0.2f, 0.f, 0.f};
  Transform* bt = bullet->transform();
  bt->SetLocalPosition(kSlideTo);
  const float k = _reloadSpeed;
  auto reloadTween = [k](Tweener t, float delay, Ease ease) {
    return t.SetClock(Clock::Unscaled).SetTimeScale(k).SetDelay(delay).SetEase(ease);
  };
  Transform* wrapper = _wrapper.get();
  Transform* gun = transform();
  const Vec3 wrapperStart = wrapper ? wrapper->localPosition() : Vec3(0.f);
  if (wrapper) reloadTween(Tween::MoveLocal(wrapper, {0.f, 0.f, -0.3f}, 0.5f), 0.f, Ease::InOutBack);
  reloadTween(Tween::RotateLocal(gun, {40.f + Random::Range(-5.f, 5.f), -90.f, 35.f + Random::Range(-5.f, 5.f)}, 0.5f),
              0.f, Ease::InOutBack);
  // The missile slides in from beside the mouth and flips into place. It is not seen
  // before its slide: until then the launcher is still turning, and a missile hanging
  // beside a mouth that points at the scenery reads as one lying out there.
  const Vec3 missileScale = bt->localScale();
  bt->SetLocalScale(Vec3(0.f));
  bt->SetLocalPosition(kSlideFrom);
  reloadTween(Tween::ScaleLocal(bt, missileScale, 0.1f), 0.2f, Ease::OutQuad);
  reloadTween(Tween::MoveLocal(bt, kSlideTo, 0.4f), 0.2f, Ease::OutQuad);
  reloadTween(Tween::RotateLocal(bt, {190.f, 0.f, 0.f}, 1.f, RotateMode::FastBeyond360), 0.6f, Ease::OutQuad);
  reloadTween(Tween::MoveLocal(bt, {0.f, 0.f, 0.f}, 0.25f), 0.6f, Ease::InBack);
  if (wrapper) reloadTween(Tween::MoveLocal(wrapper, wrapperStart, 0.5f), 0.75f, Ease::InOutBack);
  reloadTween(Tween::RotateLocal(gun, {0.f, -90.f, 0.f}, 0.5f), 0.85f, Ease::InOutBack).OnComplete([this] {
    FinishReload();
  });
}

void PlayerGun::FinishReload() {
  Bullet* b = _bullet.get();
  // A missile still in flight may have taken the last part of this colour while the
  // new one slid in: it is ready in a colour something stands in.
  if (!KeepColorWorn()) _recheckColors = true;
  if (b) {
    if (ColorEventChannel* e = reloadEvent.get()) e->Raise(b->color);
    if (b->IsRainbowMissile)
      SetScopeRainbow();
    else
      SetScopeColor(b->color);
  }
  canReload = true;
  _reloading = false;
  _readySince = Time::unscaledTime();
}

// Does nothing without a missile. It does not look at _reloading, so whether a missile still
// sliding in may be fired is up to the caller, who can ask HasBulletLoaded.
void PlayerGun::Shoot(const Vec3& hitPosition, Transform* hitTransform, bool slowMo) {
  Bullet* b = _bullet.get();
  if (!b) return;
  if (Transform* w = _wrapper.get()) {
    // The callback runs 0.08 seconds later, when the wrapper may be gone, so it holds a reference
    // it can test rather than the raw pointer.
    Ref<Transform> wr = w;
    Tween::MoveLocal(w, {0.f, 0.f, -0.2f}, 0.08f).OnComplete([wr] {
      if (Transform* t = wr.get()) Tween::MoveLocal(t, {0.f, 0.f, 0.f}, 0.2f);
    });
  }
  // Detached before launch, so that the recoil and the next reload animation do not carry the
  // flying missile along.
  b->transform()->SetParent(nullptr, true);
  b->GoRaycastingBullet(hitPosition, slowMo ? _bulletSpeed * 0.5f : _bulletSpeed, hitTransform, shotListener);
  if (FeedbackPlayer* f = shootFeedback.get()) f->PlayFeedbacks();
  if (EventChannel* e = shootEvent.get()) e->Raise();
  // The colours must be updated first, because ReLoad gives the new missile whatever _currentColor
  // holds. If a swap has loaded a missile in the meantime, ReLoad leaves it in place.
  Tween::Delay(this, slowMo ? 1.6f : 1.1f, Clock::Unscaled, [this] {
    UpdateColors();
    ReLoad();
  });
  SetScopeColor(kBlack);
  // Only the reference is dropped and the missile flies on. The empty slot is what lets the
  // delayed ReLoad create a new one.
  _bullet.Reset();
}

void PlayerGun::StartRunning() { Tween::MoveLocal(transform(), {0.f, 20.f, 0.f}, 0.2f).SetEase(Ease::InOutBack); }
void PlayerGun::StopRunning() { Tween::MoveLocal(transform(), {0.f, 0.f, 0.f}, 0.2f).SetEase(Ease::InOutBack); }

void PlayerGun::SetScopeColor(const Color& c) {
  Material* base = scopeMaterial.get();
  if (!base) return;
  if (MeshRenderer* r = gameObject()->GetComponentInChildren<MeshRenderer>(true)) {
    // The model's own scope tint sits in the third material slot; a model with fewer slots is left
    // alone.
    if (r->materials.size() > 2) {
      Material* copy = base->Copy(r->gameObject());  // one a shot: gone with the scope
      copy->color = c;
      r->materials[2] = copy;
    }
  }
  if (MeshRenderer* s = separateScopeMesh.get()) {
    // Tinting a copy leaves the shared scope material with its own colour.
    Material* copy = base->Copy(s->gameObject());
    copy->color = c;
    if (s->materials.empty()) s->materials.resize(1);
    s->materials[0] = copy;
  }
}

void PlayerGun::SetScopeRainbow() {
  // Without the material the scope keeps its current look. The material is used uncopied here,
  // since nothing in it is changed.
  if (!rainbowMaterial) return;
  if (MeshRenderer* r = gameObject()->GetComponentInChildren<MeshRenderer>(true))
    if (r->materials.size() > 2) r->materials[2] = rainbowMaterial.get();
  if (MeshRenderer* s = separateScopeMesh.get()) {
    if (s->materials.empty()) s->materials.resize(1);
    s->materials[0] = rainbowMaterial.get();
  }
}

// ---- colour selection ---------------------------------------------------------------

void PlayerGun::UpdateColors() {
  if (HasBulletLoaded()) return;  // a loaded missile keeps its colour
  // The queued colour was picked a second after the last update; the parts wearing it
  // may have gone since. It is loaded only while something standing still wears it.
  const bool nextHolds = !_nextColor.IsUnset() && ColorWorn(_nextColor);
  if (!forceColors.empty() && _forceColorIndex < int(forceColors.size())) {
    _currentColor = _nextColor.IsUnset() ? ColorFromForcedArray() : nextHolds ? _nextColor : ColorFromBodyPartInScene();
    _nextColor = ColorFromForcedArray();
  } else {
    _currentColor = nextHolds ? _nextColor : ColorFromBodyPartInScene();
    // The next colour is chosen from the scene as it is a second later.
    Tween::Delay(this, 1.f, Clock::Unscaled, [this] { _nextColor = ColorFromBodyPartInScene(); });
  }
  if (rainbowBullets > 0.f) {
    _currentColor = RainbowColor();
    rainbowBullets -= 1.f;
  }
  GiveColorToLoaded();
  _firstColor = _currentColor;
}

// UpdateColors returns early for a ready missile, so from there this only recolours one that is
// still being loaded.
void PlayerGun::GiveColorToLoaded() {
  Bullet* b = _bullet.get();
  if (!b) return;
  // The rainbow flag follows the colour: a missile given the rainbow colour is a
  // rainbow missile, and one given any other colour is not.
  b->IsRainbowMissile = _currentColor == RainbowColor();
  b->SetColor(_currentColor);
}

Color PlayerGun::ColorFromForcedArray() {
  if (forceColors.empty()) return {0.f, 0.f, 1.f, 1.f};
  // The remainder matters when UpdateColors draws twice in one call: with a single forced colour
  // the second draw has index 1, which wraps back to entry 0.
  const Color c = forceColors[size_t(_forceColorIndex) % forceColors.size()];
  ++_forceColorIndex;
  // An entry that no candidate part wears is used up all the same, and a colour from the scene
  // takes its place.
  return ExactColorExists(c) ? c : ColorFromBodyPartInScene();
}

// Searches body parts only, so a colour worn by nothing but a weak spot does not count as
// existing.
bool PlayerGun::ExactColorExists(const Color& c) const {
  for (BodyPart* p : FindObjectsOfType<BodyPart>())
    if (p->IsCandidateForColor() && ColorHelper::Matches(c, p->color)) return true;
  return false;
}

bool PlayerGun::ColorWorn(const Color& c) const {
  if (c == RainbowColor() || ExactColorExists(c)) return true;
  for (WeakSpot* w : FindObjectsOfType<WeakSpot>())
    if (w->IsCandidateForColor() && !w->color.IsUnset() && ColorHelper::Matches(c, w->color)) return true;
  return false;
}

bool PlayerGun::KeepColorWorn() {
  bool anyStanding = false;
  for (BodyPart* p : FindObjectsOfType<BodyPart>()) anyStanding = anyStanding || p->IsCandidateForColor();
  if (!anyStanding) return false;
  if (Bullet* b = _bullet.get(); b && !b->IsRainbowMissile && !ColorWorn(_currentColor)) {
    _currentColor = ColorFromBodyPartInScene();
    _firstColor = _currentColor;
    GiveColorToLoaded();
    if (HasBulletLoaded()) SetScopeColor(_currentColor);
  }
  return true;
}

void PlayerGun::RecheckColors() {
  // The missile in the gun (loaded or loading) takes a colour of the new group.
  if (!KeepColorWorn()) return;  // the next group is not there yet: wait for it
  _recheckColors = false;
  if (!_nextColor.IsUnset() && !ColorWorn(_nextColor)) _nextColor = ColorFromBodyPartInScene();
}

Color PlayerGun::ColorFromBodyPartInScene() {
  std::vector<const ShootablePart*> vital, limbs;
  bool anyBodyPart = false, lowerLegLeft = false;
  for (BodyPart* p : FindObjectsOfType<BodyPart>()) {
    if (!p->IsCandidateForColor()) continue;
    anyBodyPart = true;
    const BodyPartType t = p->bodyPartType;
    if (t == BodyPartType::Head || t == BodyPartType::Torso)
      vital.push_back(p);
    else
      limbs.push_back(p);
    if (t == BodyPartType::LegLowerLeft || t == BodyPartType::LegLowerRight) lowerLegLeft = true;
  }
  if (!anyBodyPart) {
    // Nothing stands (the player is on the way to the next group): the colour is a
    // stand-in, replaced once the next group stands.
    _recheckColors = true;
    Level* level = GameManager::Instance()->activeLevel.get();
    if (level && !level->backupColor.IsUnset()) return level->backupColor;
    return _firstColor;
  }
  // A weak spot's colour is set a moment after it appears; until then it offers none.
  for (WeakSpot* w : FindObjectsOfType<WeakSpot>())
    if (w->IsCandidateForColor() && !w->color.IsUnset()) vital.push_back(w);
  if (vital.empty() && limbs.empty()) {
    _recheckColors = true;
    return _firstColor;
  }

  const float bullets = totalBullets ? totalBullets->value : 0.f;
  float r = rareChance;
  if (enemiesAlive == 1 && !lowerLegLeft) r = 0.8f;
  if (r < 0.7f && bullets <= 3.f) r = 0.7f;
  const float a = bullets + 1.f <= float(enemiesAlive) ? 1.f : r;
  if (a < 0.f) {
    limbs.insert(limbs.end(), vital.begin(), vital.end());
    return limbs[size_t(Random::Range(0, int(limbs.size())))]->color;
  }
  const ShootablePart* s = limbs.empty() ? nullptr : limbs[size_t(Random::Range(0, int(limbs.size())))];
  // With no vital part left the pick falls to the limbs.
  const ShootablePart* p = vital.empty() ? s : vital[size_t(Random::Range(0, int(vital.size())))];
  if (!s || bullets < 2.f || float(Random::Range(0, 10)) < 10.f * a) return p->color;
  return limbs.size() >= 2 ? s->color : p->color;
}

void PlayerGun::SwitchBullets() {
  if (_reloading) return;
  // With nothing loaded and no reload allowed (budget spent, level over) there is
  // nothing to swap into.
  if (!_bullet && !canReload) return;
  // The next colour is picked a second after a colour update, and its part may have
  // gone since: a swap hands over a colour a standing part wears now.
  if (_nextColor.IsUnset() || !ExactColorExists(_nextColor)) _nextColor = ColorFromBodyPartInScene();
  // The old colour goes into the queue, so a second swap brings it back as long as a body part
  // still wears it.
  std::swap(_currentColor, _nextColor);
  if (Bullet* b = _bullet.get()) Destroy(b->gameObject());
  // ReLoad refuses to run while an unfired missile is held or canReload is false, so both are
  // cleared out of its way first.
  _bullet.Reset();
  canReload = true;
  ReLoad();
}

void PlayerGun::SwitchOutNextColor() { _nextColor = ColorFromBodyPartInScene(); }

bool PlayerGun::IsRainbowBullet() const { return _bullet && _currentColor == RainbowColor(); }
