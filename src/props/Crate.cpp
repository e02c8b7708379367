/*
 * Lets a crate drop when Go() is called, ends the drop at the first touch of the Ground layer and
 * counts the crate once it breaks. Start() chooses between standing, falling at once because Go()
 * came first, and waiting hidden and kinematic. Update() polls the Destructible found in Start(),
 * so that class needs no knowledge of crates.
 */
#include "props/Crate.h"

#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/TweenAnimation.h"
#include "props/Destructible.h"

namespace {
void SetKinematic(GameObject* g, bool on) {
  if (Rigidbody* rb = g->GetComponent<Rigidbody>()) rb->isKinematic = on;
}
}  // namespace

void Crate::Fields(FieldVisitor& v) {
  Visit(v, "parachute", parachute);
  Visit(v, "stationaryCrate", stationaryCrate);
  Visit(v, "landFeedback", landFeedback);
}

void Crate::Start() {
  _started = true;
  _destructible = GetComponent<Destructible>();
  if (stationaryCrate) {
    gameObject()->SetActive(true);
    SetKinematic(gameObject(), false);
    if (GameObject* p = parachute.get()) p->SetActive(false);
    // The search includes inactive objects, since the parachute above has just been hidden.
    if (TweenAnimation* a = gameObject()->GetComponentInChildren<TweenAnimation>(true)) Destroy(a);
    return;
  }
  if (_goCalled) {
    Fall();
    return;
  }
  SetKinematic(gameObject(), true);
  gameObject()->SetActive(false);
}

void Crate::Go() {
  if (stationaryCrate) return;
  _goCalled = true;
  // Before its first frame the set-up would hide it again: it falls from there.
  if (_started) Fall();
}

void Crate::Fall() {
  gameObject()->SetActive(true);
  SetKinematic(gameObject(), false);
}

void Crate::OnCollisionEnter(const Collision& collision) {
  if (stationaryCrate || landed) return;
  GameObject* other = collision.gameObject();
  if (!other || other->layer != Layers::NameToLayer("Ground")) return;
  landed = true;
  // Pauses just the first animation found. This search skips inactive objects, so it must run
  // before the parachute is hidden.
  for (TweenAnimation* a : gameObject()->GetComponentsInChildren<TweenAnimation>(false)) {
    a->Pause();
    break;
  }
  if (GameObject* p = parachute.get()) p->SetActive(false);
  if (FeedbackPlayer* f = landFeedback.get()) f->PlayFeedbacks();
}

void Crate::Update() {
  // The broken look stays active after the break; without this guard the crate would be counted
  // again every frame.
  if (shotByPlayer) return;
  Destructible* d = _destructible.get();
  GameObject* broken = d ? d->destroyedState.get() : nullptr;
  if (broken && broken->activeSelf()) {
    ++CratesShot;
    shotByPlayer = true;
  }
}
