// A separately shootable object tied to one body part (a helmet, a backpack).
// Shooting it breaks it open and, 0.2 s later, destroys its body part.
#pragma once

#include "characters/BodyPart.h"
#include "characters/ShootablePart.h"
#include "platform/core/GameObject.h"

class FeedbackPlayer;

class WeakSpot : public ShootablePart {
  CS_OBJECT(WeakSpot)

 public:
  Ref<BodyPart> bodyPart;
  Ref<GameObject> destroyedState;  // broken look, hidden until the hit
  Ref<GameObject> normalState;     // intact look
  // Played where the weak spot is as it breaks (optional; the figure hands it over).
  Ref<FeedbackPlayer> breakFeedback;

  void Fields(FieldVisitor& v) override;
  void Start() override;

  void Hit();
  bool IsShootable() const { return !_destroyed; }
  bool IsCandidateForColor() const override { return !_destroyed; }
  bool destroyed() const { return _destroyed; }

 private:
  bool _destroyed = false;
};
