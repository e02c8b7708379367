// A prop an enemy can pick up and hurl at the player. Thrown, it flies along an arc
// towards the point 2 units under the player's position at release, spinning; once
// within 28 units of that point it drops the world into deep slow motion (0.18) for
// up to 6 s of real time so that it can be shot out of the air. A hit breaks it like
// a destructible prop and restores normal time. A throw that reaches its aim point
// without touching the player ends there: the prop is set down on the ground under
// that point (removed when there is none) and lies there as a physics body.
#pragma once

#include <functional>

#include "characters/PropContact.h"
#include "platform/core/Curve.h"
#include "platform/core/GameObject.h"

class FeedbackPlayer;
class ObjectEventChannel;

class Throwable : public HoldableProp {
  CS_OBJECT(Throwable)

 public:
  // Lift over the throw, sampled at the remaining fraction of the distance (1 at
  // release, 0 at arrival); a frame's lift is curve × dt × 10.
  FloatCurve throwCurve;
  float throwSpeed = 1.f;  // units per scaled second along the straight line
  Ref<GameObject> normalState;
  Ref<GameObject> destroyedState;
  float explosionMultiplier = 1.f;
  float directionForceMultiplier = 0.f;
  Ref<FeedbackPlayer> DestroyFeedback;
  bool autoRemoveCollidersOnDie = true;
  AssetRef<ObjectEventChannel> thrownEvent;  // raised with the prop when the slow motion begins

  // Finds the player the prop is thrown at (nullptr: none in the scene). The player
  // belongs to a subsystem above this one, which sets this when its types are
  // registered.
  static inline std::function<Transform*()> findPlayer;

  static constexpr float kSlowMoDistance = 28.f;
  static constexpr float kSlowMoScale = 0.18f;
  static constexpr float kSlowMoLimit = 6.f;  // s of real time
  // An ended throw looks for the ground from this far above its aim point (the
  // player's feet and more), and sets the prop down this far above it.
  static constexpr float kSetDownReach = 4.f;
  static constexpr float kSetDownGap = 0.02f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  // Run-time state, not authored.
  bool HasBeenBickedUp = false;  // set at the first pick-up and never cleared
  bool paused = false;           // the flight hangs still (the missile's follow camera)

  bool IsPickedUp() const override { return _isPickedUp; }
  bool IsThrown() const override { return _isThrown; }
  bool IsDestroyed() const override { return _destroyed; }
  bool WasEverPickedUp() const override { return HasBeenBickedUp; }
  bool slowMoStarted() const { return _slowMoStarted; }
  const Vec3& aimPoint() const { return _playerPos; }

  // Held at local position zero under `newParent`, kinematic. Ignored without a
  // holder (a hand that is gone) or once broken.
  void PickUp(GameObject* newParent) override;
  // Let go: unparented and dynamic, it falls.
  void Drop() override;
  // Off to the player. Ignored unless held and intact; with no player in the scene
  // the prop is dropped instead.
  void Throw() override;
  virtual void Destruct(bool explosion, const Vec3& explosionPosition, const Vec3& hitDirection, bool secondaryHit);

 private:
  void EndThrow();
  // Moves the prop straight up or down onto the first solid under it; false when
  // nothing is there.
  bool SetDownOnGround();

  bool _isPickedUp = false;
  bool _isThrown = false;
  bool _destroyed = false;
  Vec3 _playerPos{0.f};
  float _startThrowTime = -1.f;
  float _totalDist = 0.f;
  bool _slowMoStarted = false;
};
