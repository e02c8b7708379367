/*
 * Holds the breaking steps that Destructible and Throwable share. SwapLooks() has to run before
 * Collect(), which skips inactive objects. SetOffNeighbours() calls back into both classes'
 * Destruct(), whose destroyed flags stop repeats.
 */
#include "props/PropPieces.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "props/Destructible.h"
#include "props/Throwable.h"

namespace PropPieces {

void SwapLooks(GameObject* prop, GameObject* normalState, GameObject* destroyedState, bool removeOwnColliders) {
  if (normalState) {
    for (Collider* c : normalState->GetComponents<Collider>()) c->SetEnabled(false);
    normalState->SetActive(false);
  }
  if (destroyedState) destroyedState->SetActive(true);
  if (!prop) return;
  if (removeOwnColliders)
    for (Collider* c : prop->GetComponents<Collider>()) {
      // Disabling first takes the collider out of play even if Destroy() does not remove it at
      // once.
      c->SetEnabled(false);
      Destroy(c);
    }
  // Runs whatever removeOwnColliders says.
  if (Rigidbody* rb = prop->GetComponent<Rigidbody>()) Destroy(rb);
}

std::vector<Rigidbody*> Collect(GameObject* destroyedState) {
  if (!destroyedState) return {};
  return destroyedState->GetComponentsInChildren<Rigidbody>(false);
}

void ScheduleRemoval(Rigidbody* piece) {
  if (!piece) return;
  // Held as a Ref, not a raw pointer, because the piece may be destroyed before the delay ends.
  Ref<GameObject> object(piece->gameObject());
  Tween::Delay(piece->gameObject(), Random::Range(5.f, 5.8f), Clock::Unscaled, [object] {
    if (GameObject* g = object.get()) Destroy(g);
  });
}

void Blast(Rigidbody* piece, const Vec3& centre, float explosionMultiplier, const Vec3& hitDirection,
           float directionForceMultiplier) {
  if (!piece) return;
  // A multiplier of 1.5 draws a strength from 6 to 12.
  const float strength = Random::Range(4.f * explosionMultiplier, 8.f * explosionMultiplier);
  piece->AddExplosionForce(strength, centre, kBlastRadius, kUpwardsModifier, ForceMode::Impulse);
  piece->AddForce(hitDirection * directionForceMultiplier, ForceMode::Impulse);
}

void SetOffNeighbours(const Vec3& at) {
  // A prop with several colliders can come up more than once; its destroyed flag lets just the
  // first call act. The zero direction leaves the blast without a sideways push.
  for (Collider* c : Physics::OverlapSphere(at, kChainRadius, LayerMask::All(), QueryTriggerInteraction::Collide)) {
    GameObject* g = c->gameObject();
    if (Destructible* d = g->GetComponent<Destructible>())
      d->Destruct(true, at, Vec3(0.f), true);
    else if (Throwable* t = g->GetComponent<Throwable>())
      t->Destruct(true, at, Vec3(0.f), true);
  }
}

}  // namespace PropPieces
