// The player's body in the level: the rig that carries the camera, the aim controller
// and the gun in the right hand. Between segments it runs in a straight line to the
// next stand; a living enemy part touching it kills it.
#pragma once

#include "platform/core/GameObject.h"

class AimController;
class Camera;
class EventChannel;
class FeedbackPlayer;
class Rigidbody;

class Player : public Behaviour {
  CS_OBJECT(Player)

 public:
  // Set when the player dies; the fail screen reads it to choose its message.
  static inline bool KilledByEnemy = false;

  AssetRef<EventChannel> PlayerKilledEvent;
  Ref<FeedbackPlayer> playerKilledFeedback;  // optional death effect
  float runSpeed = 5.f;                      // units per second between stands
  Ref<Transform> playerRightHand;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider* other) override;

  // Runs to the stand `pos`, gun lowered and the view bobbing.
  void SetTargetPos(Transform* pos);
  // Lowers the gun out of view.
  void HideGun();
  // The death effect: the camera rig is flung away under physics.
  void DieAnimation();

  bool isDead() const { return _isDead; }
  // A standing part of an enemy is inside the player's body now. A touch while the
  // level is not being played does not kill (the player cannot fight back then), so
  // a level taken up again after a loss must not start with one.
  bool TouchedByEnemy() const;
  Transform* targetPos() const { return _targetPos.get(); }
  AimController* aimController() const;
  bool running() const { return _running; }
  // Unscaled time the player last arrived at a stand (0 for the starting stand);
  // "now" while it is running, since it cannot shoot on the way.
  double arrivedTime() const;

 private:
  void Arrive();
  void Die();

  static constexpr float kBobHeight = 0.2f;  // how far the view rises while running

  bool _isDead = false;
  Ref<AimController> _aimController;
  Ref<Rigidbody> _rigidbody;
  Ref<Camera> _camera;
  Ref<Transform> _targetPos;
  float _animTime = 0.f;
  bool _running = false;
  double _arrivedTime = 0.0;
  Vec3 _rigPose{0.f};   // the aim rig's authored local position
  Vec3 _handPose{0.f};  // the right hand's authored local position
};
