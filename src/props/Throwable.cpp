/*
 * Takes a prop from a holder's grip through a flight at the player to a landing or a break. PickUp
 * must come first, since Throw ignores a prop that is not held; LateUpdate then moves the prop by
 * hand each frame until EndThrow sets it down or Destruct breaks it. The flight also drives the
 * global time scale, so both of those endings put it back to 1. After a break, the _destroyed flag
 * turns away further pick-ups, drops, throws and breaks.
 */
#include "props/Throwable.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/OutlineEffect.h"
#include "platform/services/EventChannel.h"
#include "platform/services/FeedbackPlayer.h"
#include "props/PropPieces.h"

namespace {
void SetKinematic(GameObject* g, bool on) {
  if (Rigidbody* rb = g->GetComponent<Rigidbody>()) rb->isKinematic = on;
}
void SetOutline(GameObject* g, bool on) {
  if (OutlineEffect* o = g->GetComponentInChildren<OutlineEffect>(true)) o->SetEnabled(on);
}
}  // namespace

void Throwable::Fields(FieldVisitor& v) {
  Visit(v, "throwCurve", throwCurve);
  Visit(v, "throwSpeed", throwSpeed);
  Visit(v, "normalState", normalState);
  Visit(v, "destroyedState", destroyedState);
  Visit(v, "explosionMultiplier", explosionMultiplier);
  Visit(v, "directionForceMultiplier", directionForceMultiplier);
  Visit(v, "DestroyFeedback", DestroyFeedback);
  Visit(v, "autoRemoveCollidersOnDie", autoRemoveCollidersOnDie);
  Visit(v, "thrownEvent", thrownEvent);
}

void Throwable::Start() {
  // A prop picked up before its first frame (an enemy spawned holding it) keeps
  // that state; otherwise it rests.
  if (!HasBeenBickedUp) {
    _isPickedUp = false;
    _isThrown = false;
  }
  if (!_destroyed) {
    if (GameObject* n = normalState.get()) n->SetActive(true);
    if (GameObject* d = destroyedState.get()) d->SetActive(false);
  }
  _slowMoStarted = false;
  _startThrowTime = -1.f;
  SetOutline(gameObject(), false);
}

void Throwable::PickUp(GameObject* newParent) {
  if (_destroyed || !newParent || newParent->IsDestroying()) return;
  _isPickedUp = true;
  transform()->SetParent(newParent->transform(), true);
  // Snaps the prop onto the parent's origin; the body goes kinematic so that physics does not pull
  // it away from there.
  transform()->SetLocalPosition(Vec3(0.f));
  SetKinematic(gameObject(), true);
  HasBeenBickedUp = true;
}

void Throwable::Drop() {
  if (_destroyed) return;
  transform()->SetParent(nullptr, true);
  _isPickedUp = false;
  SetKinematic(gameObject(), false);
}

// _isPickedUp stays true and the body stays kinematic through the flight, leaving the movement to
// LateUpdate; Drop or Destruct clears the flag. With no player to aim at, the prop is just let go.
void Throwable::Throw() {
  if (_destroyed || !_isPickedUp || _isThrown) return;
  Transform* player = findPlayer ? findPlayer() : nullptr;
  if (!player) {
    Drop();
    return;
  }
  transform()->SetParent(nullptr, true);
  // The aim is fixed at this moment, so a player who moves can be missed. A player at height 3
  // gives an aim point at height 1.
  _playerPos = player->position() - Vec3(0.f, 2.f, 0.f);
  _isThrown = true;
  _totalDist = glm::length(transform()->position() - _playerPos);
  SetOutline(gameObject(), true);
}

void Throwable::LateUpdate() {
  if (!_isThrown || paused) return;
  const float dt = Time::deltaTime();
  Transform* t = transform();
  const Vec3 p = t->position();
  const Vec3 toAim = _playerPos - p;
  const float d = glm::length(toAim);
  const float step = throwSpeed * dt;
  // At speed 20 and a frame of 0.02 s the step is 0.4, so a prop 0.3 away is put on the aim point
  // instead of overshooting it. A distance of zero also ends here, before the division by d.
  if (d <= step) {
    // Arrived without touching the player (who has moved on): the throw is over.
    t->SetPosition(_playerPos);
    EndThrow();
    return;
  }
  const Vec3 q = p + toAim * (step / d);
  // Starts at 1 and shrinks towards 0 near the aim, so the curve is read from its right end to its
  // left: 5 units left of 20 gives 0.25. A curve value of 0.5 in a 0.02 s frame then lifts the
  // prop by 0.1.
  const float fraction = _totalDist > 1e-5f ? d / _totalDist : 0.f;
  const Vec3 next = q + Vec3(0.f, 1.f, 0.f) * (throwCurve.Evaluate(fraction) * dt * 10.f);
  t->SetPosition(next);
  t->Rotate(Vec3(0.f, 250.f * dt, 0.f));
  t->Rotate(Vec3(-300.f * dt, 0.f, 0.f));

  // Real time, because the slow motion would stretch its own limit if that were measured in scaled
  // time.
  const float now = Time::unscaledTime();
  if (!_slowMoStarted && glm::length(next - _playerPos) < kSlowMoDistance) {
    Time::SetTimeScale(kSlowMoScale);
    if (ObjectEventChannel* e = thrownEvent.get()) e->Raise(gameObject());
    _slowMoStarted = true;
    // Holds the moment the slow motion began, not the throw.
    _startThrowTime = now;
  }
  // Set again on each frame of the flight; once kSlowMoLimit has passed, normal speed returns even
  // if the prop is still in the air.
  if (_slowMoStarted) Time::SetTimeScale(now - _startThrowTime <= kSlowMoLimit ? kSlowMoScale : 1.f);
}

void Throwable::EndThrow() {
  _isThrown = false;
  // Restored only if this prop slowed the world, so a throw that ended earlier leaves the time
  // scale alone.
  if (_slowMoStarted) Time::SetTimeScale(1.f);
  SetOutline(gameObject(), false);
  // The aim point lies 2 units under where the player stood, inside the ground: let
  // go there, the prop would fall for ever. It is set down on what is under it, or
  // removed when there is nothing.
  if (!SetDownOnGround()) {
    Destroy(gameObject());
    return;
  }
  Drop();
}

bool Throwable::SetDownOnGround() {
  Transform* t = transform();
  // The prop's own solid colliders: its extent, and what the ray must not find.
  std::vector<Collider*> own;
  Vec3 lo(0.f), hi(0.f);
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(false)) {
    if (c->isTrigger || !c->enabled()) continue;
    const Bounds b = c->bounds();
    // The first collider replaces the zero start values; merged with them, the extent would
    // wrongly stretch to the world origin.
    lo = own.empty() ? b.min() : glm::min(lo, b.min());
    hi = own.empty() ? b.max() : glm::max(hi, b.max());
    own.push_back(c);
  }
  const Vec3 p = t->position();
  if (own.empty()) lo = hi = p;
  // From above the player's feet (the aim point is 2 units under the player) down to
  // the first solid that is not the prop.
  const Vec3 from(p.x, std::max(p.y + kSetDownReach, hi.y), p.z);
  for (const RaycastHit& hit : Physics::RaycastAll(from, Vec3(0.f, -1.f, 0.f), kSetDownReach * 3.f,
                                                   Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
    if (std::find(own.begin(), own.end(), hit.collider) != own.end()) continue;
    if (hit.collider->transform()->IsChildOf(t)) continue;
    // Moves the pivot so that the lowest point ends kSetDownGap above the hit. With the pivot at
    // 1, the lowest point at 0.6 and ground at 2, the prop rises by 1.4 plus the gap.
    t->SetPosition(p + Vec3(0.f, hit.point.y + kSetDownGap - lo.y, 0.f));
    return true;
  }
  return false;
}

void Throwable::Destruct(bool explosion, const Vec3& explosionPosition, const Vec3& hitDirection, bool secondaryHit) {
  if (_destroyed) return;
  // Runs for a held prop and for one in flight, and detaches it so that the pieces do not follow
  // the holder.
  if (_isPickedUp) {
    transform()->SetParent(nullptr, true);
    _isPickedUp = false;
  }
  if (_isThrown) {
    Time::SetTimeScale(1.f);
    // Without this, LateUpdate would go on moving the broken prop and setting the time scale.
    _isThrown = false;
  }
  _destroyed = true;
  if (FeedbackPlayer* f = DestroyFeedback.get()) f->PlayFeedbacks();
  PropPieces::SwapLooks(gameObject(), normalState.get(), destroyedState.get(), autoRemoveCollidersOnDie);
  const std::vector<Rigidbody*> pieces = PropPieces::Collect(destroyedState.get());
  for (Rigidbody* piece : pieces) PropPieces::ScheduleRemoval(piece);
  if (explosion) {
    const Vec3 centre = transform()->position();
    for (Rigidbody* piece : pieces)
      PropPieces::Blast(piece, centre, explosionMultiplier, hitDirection, directionForceMultiplier);
  }
  if (!secondaryHit) PropPieces::SetOffNeighbours(explosionPosition);
}
