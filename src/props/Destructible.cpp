/*
 * Breaks a prop from its intact look into loose pieces, one time only. Awake sets the looks; a
 * trampling enemy or a direct hit then leads to Destruct, which swaps them, sorts the pieces into
 * released and hanging ones, and last sets off neighbours and pays coins. The _destroyed flag
 * keeps all of this from repeating.
 */
#include "props/Destructible.h"

#include "platform/core/Numbers.h"

#include "characters/Villager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/FeedbackPlayer.h"
#include "props/DestructPart.h"
#include "props/PropPieces.h"

void Destructible::Fields(FieldVisitor& v) {
  Visit(v, "normalState", normalState);
  Visit(v, "destroyedState", destroyedState);
  Visit(v, "DestroyFeedback", DestroyFeedback);
  Visit(v, "alwaysExplode", alwaysExplode);
  Visit(v, "autoRemoveCollidersOnDie", autoRemoveCollidersOnDie);
  Visit(v, "explosionMultiplier", explosionMultiplier);
  Visit(v, "directionForceMultiplier", directionForceMultiplier);
  Visit(v, "partialDestroy", partialDestroy);
  Visit(v, "partialRadius", partialRadius);
  Visit(v, "hiddenVillagers", hiddenVillagers);
  Visit(v, "enemyAnimationTrigger", enemyAnimationTrigger);
  Visit(v, "coins", coins);
}

void Destructible::CollectProblems(std::vector<std::string>& out) const {
  CheckRange(out, "coins", coins, 0, kMaxCoins);
}

// Done here rather than in Start, which would hide the broken look again if the prop broke before
// its first frame.
void Destructible::Awake() {
  if (GameObject* n = normalState.get()) n->SetActive(true);
  if (GameObject* d = destroyedState.get()) d->SetActive(false);
  _destroyed = false;
}

void Destructible::Start() { CountHiddenVillagers(); }

void Destructible::CountHiddenVillagers() {
  if (_villagersCounted) return;
  _villagersCounted = true;
  Villager::VillagersSpawned += hiddenVillagers;
}

void Destructible::Trample(const Vec3& from) {
  // The nearest point of the intact prop's solid colliders is where the trampler meets
  // it: a partial break frees the pieces there, and the neighbours set off are those
  // beside it. (The broken look is still hidden: its pieces are not looked at.)
  Vec3 at = from;
  // Negative means no collider has been measured yet, so the first is taken at any distance; with
  // none, `at` stays at `from`.
  float best = -1.f;
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(false)) {
    if (c->isTrigger || !c->enabled()) continue;
    const Vec3 p = c->ClosestPoint(from);
    const float d = glm::length(p - from);
    if (best < 0.f || d < best) {
      best = d;
      at = p;
    }
  }
  Destruct(false, at, Vec3(0.f), false);
}

void Destructible::Destruct(bool explosion, const Vec3& explosionPosition, const Vec3& hitDirection,
                            bool secondaryHit) {
  if (_destroyed) return;
  // Set before the feedbacks and neighbours run, so a call that comes back to this prop during the
  // break returns at once.
  _destroyed = true;
  if (FeedbackPlayer* f = DestroyFeedback.get()) f->PlayFeedbacks();
  PropPieces::SwapLooks(gameObject(), normalState.get(), destroyedState.get(), autoRemoveCollidersOnDie);

  std::vector<Rigidbody*> released;
  // Collected after the swap, as Collect sees only active objects and the broken look is hidden
  // until then.
  for (Rigidbody* piece : PropPieces::Collect(destroyedState.get())) {
    // With a partialRadius of 10, a piece 9.9 units from the hit goes and one at exactly 10 hangs.
    if (!partialDestroy || glm::length(piece->transform()->position() - explosionPosition) < partialRadius) {
      released.push_back(piece);
      continue;
    }
    // Far from the blast: the piece hangs where it is until a missile releases it.
    piece->isKinematic = true;
    auto* part = piece->gameObject()->AddComponent<DestructPart>();
    part->DestroyFeedback = DestroyFeedback;
    part->radius = partialRadius;
    part->explosionMultiplier = explosionMultiplier;
    part->directionForceMultiplier = directionForceMultiplier;
  }
  for (Rigidbody* piece : released) PropPieces::ScheduleRemoval(piece);
  if (explosion || alwaysExplode) {
    // The push spreads from the prop's centre; explosionPosition only picks the pieces to free and
    // the neighbours.
    const Vec3 centre = transform()->position();
    for (Rigidbody* piece : released)
      PropPieces::Blast(piece, centre, explosionMultiplier, hitDirection, directionForceMultiplier);
  }
  if (!secondaryHit) PropPieces::SetOffNeighbours(explosionPosition);
  // A secondary hit pays as well: secondaryHit stops only the chain.
  if (coins >= 1 && payCoins) payCoins(coins);
}
