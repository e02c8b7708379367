/*
 * Flies a coloured missile to its hit point, tests what it meets and resolves the shot. Before
 * launch it shows its reload look; GoRaycastingBullet swaps that for the shot look and arms
 * Update, which moves and probes each frame. A hit ends in CorrectHit, a part that does not match
 * in WrongHit, and a flight that meets nothing in a time-out. The flag hasHitTarget closes the
 * flight branch after the first result, so the listener hears of one outcome per launch.
 * ShotsFired and ShotsMissed are counted along the way.
 */
#include "projectiles/Bullet.h"

#include "characters/BodyPart.h"
#include "characters/ShotTargets.h"
#include "characters/Villager.h"
#include "characters/WeakSpot.h"
#include "common/ColorHelper.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/TrailRenderer.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/Tween.h"
#include "props/DestructPart.h"
#include "props/Destructible.h"
#include "props/Throwable.h"

namespace {
// Accepts null, so the optional object references can be switched without a check at each call.
void SetActive(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
// The missile models point along their local right axis; a look-at followed by this
// yaw brings that axis onto the flight direction.
const Quat kModelYaw = QuatFromEuler({0.f, 270.f, 0.f});
}  // namespace

void Bullet::Fields(FieldVisitor& v) {
  Visit(v, "colorMaterialIndex", colorMaterialIndex);
  Visit(v, "color", color);
  Visit(v, "shootOnlyObjects", shootOnlyObjects);
  Visit(v, "rainbowShootOnlyObjects", rainbowShootOnlyObjects);
  Visit(v, "reloadOnlyObjects", reloadOnlyObjects);
  Visit(v, "rainbowReloadOnlyObjects", rainbowReloadOnlyObjects);
  Visit(v, "hitFeedback", hitFeedback);
  Visit(v, "wrongHitFeedback", wrongHitFeedback);
  Visit(v, "regularMissile", regularMissile);
  Visit(v, "rainbowMissile", rainbowMissile);
  Visit(v, "rainbowExplosionPrefab", rainbowExplosionPrefab);
  Visit(v, "missPuffPrefab", missPuffPrefab);
  Visit(v, "rainbowTrailEmitter", rainbowTrailEmitter);
}

// Shows the model that fits IsRainbowMissile, then tints it. The material is copied on the first
// successful call and reused after that, so repeated calls only change its colour. An index
// outside the renderer's material list leaves the tint untouched.
void Bullet::TakeColorMaterial() {
  SetActive(regularMissile.get(), !IsRainbowMissile);
  SetActive(rainbowMissile.get(), IsRainbowMissile);
  GameObject* model = regularMissile ? regularMissile.get() : gameObject();
  MeshRenderer* r = model->GetComponentInChildren<MeshRenderer>(true);
  if (!r || colorMaterialIndex < 0 || size_t(colorMaterialIndex) >= r->materials.size()) return;
  if (!_colorMaterial) {
    // The missile's own instance, so tinting it leaves the template's material alone.
    if (Material* shared = r->materials[size_t(colorMaterialIndex)].get()) {
      _colorMaterial = shared->Copy(gameObject());
      r->SetMaterial(colorMaterialIndex, _colorMaterial.get());
    }
  }
  if (Material* m = _colorMaterial.get()) m->color = color;
}

void Bullet::Start() {
  TakeColorMaterial();
  // The reload objects share the missile's own material in every slot, so a later UpdateColor
  // recolours them as well.
  if (GameObject* reload = reloadOnlyObjects.get())
    for (MeshRenderer* r : reload->GetComponentsInChildren<MeshRenderer>(true))
      if (Material* m = _colorMaterial.get())
        for (size_t i = 0; i < r->materials.size(); ++i) r->SetMaterial(int(i), m);
  // A missile launched before its Start ran already has its shot look; resetting it here would
  // switch its trails off in flight.
  if (!_isShot) {
    _trailRenderer = gameObject()->GetComponentInChildren<TrailRenderer>(true);
    if (TrailRenderer* t = _trailRenderer.get()) t->SetEnabled(false);
    if (TrailRenderer* t = rainbowTrailEmitter.get()) t->SetEnabled(false);
    SetActive(shootOnlyObjects.get(), false);
    SetActive(rainbowShootOnlyObjects.get(), false);
    SetActive(reloadOnlyObjects.get(), true);
    SetActive(rainbowReloadOnlyObjects.get(), true);
  }
}

void Bullet::SetColor(const Color& c) {
  color = c;
  TakeColorMaterial();
}

// Cheaper than SetColor: it neither picks the model nor creates a material. Called before the
// material exists, it just stores the colour, which Start then applies.
void Bullet::UpdateColor(const Color& c) {
  color = c;
  if (Material* m = _colorMaterial.get()) m->color = c;
}

// Launches the missile. The object behind hitTransform, if given, belongs to the missile from here
// on: OnDestroy destroys it, so pass a marker made for this shot and not a scene object.
void Bullet::GoRaycastingBullet(const Vec3& hitPosition, float speed, Transform* hitTransform,
                                ShotListener listener) {
  ++ShotsFired;
  _listener = std::move(listener);
  _isShot = true;
  Tween::ScaleLocal(transform(), transform()->localScale() * 8.f, 0.2f);
  _speed = speed;
  _shootTime = Time::time();
  if (hitTransform) _hitTransform = hitTransform;
  if (!_trailRenderer) _trailRenderer = gameObject()->GetComponentInChildren<TrailRenderer>(true);
  SetActive(shootOnlyObjects.get(), true);
  SetActive(reloadOnlyObjects.get(), false);
  if (IsRainbowMissile) {
    SetActive(rainbowShootOnlyObjects.get(), true);
    SetActive(rainbowReloadOnlyObjects.get(), false);
  }
  hasHitTarget = false;
  _isRaycastingBullet = true;
  const Vec3 d = transform()->position() - hitPosition;
  // Points from the target back to the missile, so flight and probe use its negative. From (0, 0,
  // 0) to a hit at (0, 0, 10) it is (0, 0, -1). A launch on top of the hit point gives zero
  // instead of dividing by a zero length.
  _shootDir = glm::length(d) > 0.00001f ? glm::normalize(d) : Vec3(0.f);
  _hitPosition = hitPosition;
  for (TrailRenderer* t : {_trailRenderer.get(), rainbowTrailEmitter.get()}) {
    if (!t) continue;
    t->SetEnabled(true);
    if (Material* m = t->material()) m->color = color;
    t->emitting = true;
  }
}

void Bullet::ApplyYaw() { transform()->SetRotation(transform()->rotation() * kModelYaw); }

void Bullet::Update() {
  Transform* t = transform();
  // The missile flies on real time, so that it keeps its speed through slow motion;
  // but once the world has stopped (under the fail screen) it holds where it is with
  // everything else, and goes on from there if the level is taken up again. Else it
  // would burst a frozen enemy whose loose voxels then hang in the air.
  if (_isRaycastingBullet && !hasHitTarget && !Time::worldStopped()) {
    const float step = _speed * Time::unscaledDeltaTime();
    // With a live marker the missile turns towards it each frame and so follows a moving target.
    // Without one, it keeps to the straight line fixed at launch.
    if (Transform* target = _hitTransform.get()) {
      t->LookAt(target->position());
      ApplyYaw();
      t->SetPosition(t->position() + t->right() * step);
    } else {
      t->LookAt(_hitPosition);
      t->SetPosition(t->position() - _shootDir * step);
      ApplyYaw();
    }
    RaycastHit hit;
    // The cast starts at the new position and reaches two steps ahead, so successive probes
    // overlap. At speed 60 and 1/60 s a step is 1 unit and the probe 2, which still covers the
    // next frame if that one takes up to twice as long.
    if (ShotTargets::SphereCast(t->position(), kProbeRadius, -_shootDir, hit, step * 2.f)) {
      GameObject* go = hit.collider->gameObject();
      // The order of these checks decides which component answers when an object carries several.
      if (BodyPart* part = go->GetComponent<BodyPart>()) {
        if (!part->indestructible && ColorHelper::Matches(part->color, color, IsRainbowMissile)) {
          part->Hit(false);
          CorrectHit(part, false);
          // Set after CorrectHit, so the listener runs while this is still unchanged.
          bodyPartHit = true;
        } else {
          WrongHit();
        }
      } else if (Destructible* d = go->GetComponent<Destructible>()) {
        d->Destruct(true, t->position(), -_shootDir, false);
        CorrectHit(nullptr, true);
      } else if (DestructPart* piece = go->GetComponent<DestructPart>()) {
        piece->Destruct(true, t->position(), -_shootDir);
        CorrectHit(nullptr, true);
      } else if (WeakSpot* w = go->GetComponent<WeakSpot>()) {
        BodyPart* owner = w->bodyPart.get();
        // A weak spot without an owning part has no colour to compare, so only a rainbow missile
        // triggers it. The missile is used up in either case.
        if (owner ? ColorHelper::Matches(owner->color, color, IsRainbowMissile) : IsRainbowMissile) w->Hit();
        CorrectHit(nullptr, false);
      } else if (Throwable* thrown = go->GetComponent<Throwable>()) {
        thrown->Destruct(true, t->position(), -_shootDir, false);
        CorrectHit(nullptr, true);
      } else {
        // Anything else, such as the ground, counts as a miss but still ends through CorrectHit,
        // so the listener's hit callback gets a null part. Villagers close to the impact die.
        ++ShotsMissed;
        MissPuff();
        CorrectHit(nullptr, true);
        const Vec3 here = t->position();
        for (Villager* v : FindObjectsOfType<Villager>())
          if (glm::length(v->transform()->position() - here) < kVillagerKillRadius) v->Die();
      }
    }
    if (!hasHitTarget && Time::time() - _shootTime > kTimeout) {
      ++ShotsMissed;
      MissPuff();
      // False tells the listener that the shot ran out of time; WrongHit passes true for a bounce.
      if (_listener.wrong) _listener.wrong(false);
      Destroy(gameObject());
      _isRaycastingBullet = false;
      return;
    }
  }
  if (isBouncing)
    if (Rigidbody* rb = _rb.get(); rb && glm::length(rb->velocity()) > 1e-4f) {
      // Turns the bouncing missile along its path; the speed check above avoids building a
      // rotation from a zero direction.
      t->SetRotation(QuatLookRotation(rb->velocity()));
      ApplyYaw();
    }
}

void Bullet::OnDestroy() {
  if (Transform* marker = _hitTransform.get()) Destroy(marker->gameObject());
}

void Bullet::MissPuff() {
  GameObject* fx = missPuffPrefab.get();
  if (!fx) return;
  // On its own in the scene: the missile itself is gone at once after a time-out.
  GameObject* puff = Instantiate(fx, transform()->position(), kIdentityQuat);
  for (ParticleEmitter* e : puff->GetComponentsInChildren<ParticleEmitter>(true)) {
    // Takes the missile's colour but keeps the emitter's own alpha.
    e->startColor = Color(color.r, color.g, color.b, e->startColor.a);
  }
  Destroy(puff, kPuffLifetime);
}

// Leaves two seconds of real time for trails and effects to play out. The delay is tied to this
// component, so it is dropped if the missile goes earlier.
void Bullet::DestroyLater() {
  Ref<GameObject> self(gameObject());
  Tween::Delay(this, 2.f, Clock::Unscaled, [self] {
    if (GameObject* g = self.get()) Destroy(g);
  });
}

void Bullet::CorrectHit(BodyPart* b, bool noCombo) {
  // Must come before the explosion is created below: that becomes a child of the missile, and its
  // meshes would be hidden too.
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) r->gameObject()->SetActive(false);
  for (TrailRenderer* tr : {_trailRenderer.get(), rainbowTrailEmitter.get()})
    if (tr) tr->emitting = false;
  SetActive(shootOnlyObjects.get(), false);
  SetActive(rainbowShootOnlyObjects.get(), false);
  hasHitTarget = true;
  DestroyLater();
  if (IsRainbowMissile)
    if (GameObject* fx = rainbowExplosionPrefab.get())
      Instantiate(fx, transform()->position(), kIdentityQuat, transform());
  if (_listener.hit) _listener.hit(b, noCombo);
  // The flash and ring of a burst part take its colour; a prop or the ground keeps
  // the sequence's own.
  if (FeedbackPlayer* f = hitFeedback.get()) f->PlayFeedbacks(b ? b->color : Color::White());
}

// Turns the missile into a falling body instead of ending it at once.
void Bullet::WrongHit() {
  SetActive(shootOnlyObjects.get(), false);
  SetActive(rainbowShootOnlyObjects.get(), false);
  ++ShotsMissed;
  gameObject()->AddComponent<SphereCollider>();
  Tween::ScaleLocal(transform(), transform()->localScale() * 0.5f, 0.2f);
  Rigidbody* rb = gameObject()->AddComponent<Rigidbody>();
  // Update sets the rotation from the velocity, so physics must not spin the body as well.
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  rb->detectCollisions = false;  // it falls through the scene under gravity
  // The model's right axis is the flight direction, so minus right throws it back and forward
  // scatters it to either side.
  rb->AddForce(transform()->forward() * Random::Range(-12.f, 12.f) - transform()->right() * 4.f, ForceMode::Impulse);
  isBouncing = true;
  _rb = rb;
  // Chips in the missile's own colour bounce off the part it did not match.
  if (FeedbackPlayer* f = wrongHitFeedback.get()) f->PlayFeedbacks(color);
  hasHitTarget = true;
  DestroyLater();
  if (_listener.wrong) _listener.wrong(true);
}
