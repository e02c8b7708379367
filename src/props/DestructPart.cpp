#include "props/DestructPart.h"

#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/FeedbackPlayer.h"
#include "props/PropPieces.h"

void DestructPart::Fields(FieldVisitor& v) {
  Visit(v, "radius", radius);
  Visit(v, "explosionMultiplier", explosionMultiplier);
  Visit(v, "directionForceMultiplier", directionForceMultiplier);
  Visit(v, "DestroyFeedback", DestroyFeedback);
}

// Frozen from its creation, so a piece made frozen during a break never falls for a
// frame before its first one.
void DestructPart::Awake() {
  _rigidbody = GetComponent<Rigidbody>();
  if (Rigidbody* rb = _rigidbody.get()) rb->isKinematic = true;
}

void DestructPart::Start() {
  if (!_rigidbody) _rigidbody = GetComponent<Rigidbody>();
  if (Rigidbody* rb = _rigidbody.get()) rb->isKinematic = true;
}

void DestructPart::Destruct(bool explosion, const Vec3& explosionPosition, const Vec3& hitDirection) {
  // A piece whose body was removed still frees its neighbours.
  if (Rigidbody* rb = _rigidbody.get()) rb->isKinematic = false;
  std::vector<Rigidbody*> bodies;
  std::vector<DestructPart*> parts{this};
  if (Rigidbody* rb = _rigidbody.get()) bodies.push_back(rb);
  for (Collider* c : Physics::OverlapSphere(explosionPosition, radius, LayerMask::All(), QueryTriggerInteraction::Collide)) {
    DestructPart* p = c->gameObject()->GetComponent<DestructPart>();
    if (!p || p->IsDestroying()) continue;
    bool seen = false;
    for (DestructPart* q : parts) seen = seen || q == p;
    if (seen) continue;
    parts.push_back(p);
    if (Rigidbody* rb = c->gameObject()->GetComponent<Rigidbody>()) {
      rb->isKinematic = false;
      bodies.push_back(rb);
    }
  }
  if (explosion) {
    const Vec3 centre = transform()->position();
    for (Rigidbody* rb : bodies)
      PropPieces::Blast(rb, centre, explosionMultiplier, hitDirection, directionForceMultiplier);
  }
  if (FeedbackPlayer* f = DestroyFeedback.get()) f->PlayFeedbacks();
  // Released pieces react no more; this one included, once it is done here.
  for (DestructPart* p : parts) Destroy(p);
}
