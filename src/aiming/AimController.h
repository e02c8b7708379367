// The player's aiming rig: turns a press-drag-release gesture into a shot. While the
// pointer is held the rig turns with the drag through a two-stage smoothing filter,
// the camera zooms and the gun slides to its aiming pose; on release the controller
// decides what the shot hits, whether it earns the slow-motion camera, and hands the
// missile to the gun. The gun fires each missile with the controller as its listener;
// from the outcomes the controller keeps the hit combo that earns rainbow missiles.
#pragma once

#include "figures/BodyPartType.h"
#include "platform/core/GameObject.h"

class BodyPart;
class Bullet;
class Camera;
class Crosshair;
class EventChannel;
class FeedbackPlayer;
class FloatVariable;
class PlayerGun;

class AimController : public Behaviour {
  CS_OBJECT(AimController)

 public:
  // Living enemies, kept up to date by the game loop; copied to the gun every frame.
  int enemiesAlive = 5;
  // Total aim range per axis in degrees; 360 or more leaves the axis unclamped.
  Vec2 clampInDegrees{360.f, 180.f};
  float startSensitivity = 6.f;  // at stability 0
  float startSmoothing = 12.f;
  float endSensitivity = 1.f;  // at stability 1
  float endSmoothing = 4.f;
  Vec2 sensitivity{2.f, 2.f};
  Vec2 smoothing{3.f, 3.f};
  bool hitEverything = false;
  AssetRef<FloatVariable> playerBullets;
  Ref<Crosshair> crossHairPrefab;
  Ref<Transform> aimPosition;
  Ref<Transform> aimPositionSniper;
  AssetRef<EventChannel> startAimEvent;
  AssetRef<EventChannel> stopAimEvent;
  bool isRunning = false;
  Ref<FeedbackPlayer> hitFeedback;
  Ref<FeedbackPlayer> wrongHitFeedback;
  // Played when a hit earns the next missile its rainbow (optional).
  Ref<FeedbackPlayer> rainbowFeedback;
  Ref<Transform> gunWrapper;
  LayerMask uiRaycastLayerMask;
  // Near clip plane of the aim camera on sniper levels: the launcher is not drawn in the scope.
  float sniperNearClip = 2.5f;

  // Run-time state, not authored:
  BodyPartType lastHit = BodyPartType::Head;
  Ref<BodyPart> lastTargetPart;
  Vec2 targetDirection{0.f};
  bool isPlaying = false;
  Ref<Camera> uiCamera;  // given by the game scene
  int hitCombo = 0;
  // Unscaled time of the last shot; 0 before the first.
  double lastShotTime = 0.0;

  void Fields(FieldVisitor& v) override;
  void Update() override;

  void Init();
  void SetPlaying(bool playing);
  void Reload();
  void UpdateWeaponStats();
  bool IsAiming() const { return _isAiming; }
  // Unscaled time the last aim ended (with or without a shot); 0 before the first.
  double StopAimTime() const { return _stopAimTime; }
  void ResetRotations();
  bool checkUIHit() const;
  bool CheckAim();
  bool Shoot();
  void ResetCombo() { hitCombo = 0; }
  void NotifyHit(BodyPart* b, bool noCombo);
  void NotifyWrong(bool playFeedback);

  PlayerGun* Gun() const;
  float MaxAimTime() const { return _maxAimTime; }
  double StartAimTime() const { return _startAimTime; }
  float RareChance() const;
  void SetRareChance(float chance);
  Camera* aimCamera() const;
  Crosshair* crosshair() const;
  float stability() const { return _stability; }
  Vec2 mouseAbsolute() const { return _mouseAbsolute; }
  float targetFOV() const { return _targetFOV; }
  // The missile fired by the last slow-motion shot (the one the follow camera rides).
  Bullet* lastFiredBullet() const;

 private:
  void EndAim();
  void HideCrosshair();
  void ShowCrosshair();
  void Untarget();

  Vec2 _mouseAbsolute{0.f};
  Vec2 _smoothMouse{0.f};
  float _stability = 1.f;
  Vec3 _startPosition{0.f};
  Vec3 _gunTargetPosition{0.f};
  Ref<Camera> _camera;
  float _targetFOV = 82.f;
  Ref<Crosshair> _crosshair;
  float _stayAimingTime = 0.2f;
  Ref<PlayerGun> _gun;
  float _maxAimTime = -1.f;
  double _startAimTime = 0.0;
  double _stopAimTime = 0.0;
  bool _isAiming = false;
  bool _hasShot = false;
  bool _firstFrameSinceAim = false;
  Ref<Bullet> _lastFired;
};
