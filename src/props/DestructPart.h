// A frozen piece of a partly broken prop (or one authored so): it hangs in place,
// kinematic, until a missile releases it together with the frozen pieces around the
// hit. Released pieces stay in the scene as loose debris.
#pragma once

#include "platform/core/GameObject.h"

class FeedbackPlayer;
class Rigidbody;

class DestructPart : public Behaviour {
  CS_OBJECT(DestructPart)

 public:
  float radius = 10.f;  // frozen pieces within this distance of the hit go with it
  float explosionMultiplier = 1.f;
  float directionForceMultiplier = 0.f;
  Ref<FeedbackPlayer> DestroyFeedback;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  void Destruct(bool explosion, const Vec3& explosionPosition, const Vec3& hitDirection);

 private:
  Ref<Rigidbody> _rigidbody;
};
