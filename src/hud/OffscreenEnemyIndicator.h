// An arrow at the screen edge towards one enemy far outside the view. Every 0.2 s of
// real time it measures where the enemy projects, clamps that to the screen border
// and turns towards it; in between it glides there. The arrow shows only while the
// enemy is more than 300 px outside the screen. It removes itself when its enemy
// dies. An enemy behind the camera counts as off screen on the side where it really
// is (a plain projection would mirror it to the opposite edge).
#pragma once

#include "platform/core/GameObject.h"

class Camera;
class ShapePolygon;
class VoxelColorCharacter;

class OffscreenEnemyIndicator : public Behaviour {
  CS_OBJECT(OffscreenEnemyIndicator)

 public:
  Ref<ShapePolygon> arrowIndicator;  // the arrow; only its visibility changes

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  VoxelColorCharacter* Target() const;
  // Follows `enemy` and removes the indicator when it dies.
  void SetTarget(VoxelColorCharacter* enemy);
  void OnTargetDeath();

  // Where an enemy at `screen` (pixels, z = depth in front of the camera) lies for an
  // indicator: the same point in front of the camera; behind it, mirrored back
  // through the centre and pushed out past every edge threshold, so it reads as off
  // screen in the direction where it stands.
  static Vec3 OffscreenPoint(const Vec3& screen, float width, float height, float threshold);
  // 0 straight up from the screen centre, 90 to the right, -90 left, +-180 down.
  static float EdgeAngle(float cx, float cy, float width, float height);

  // Given by the manager, not authored.
  Ref<Camera> uiCamera;
  static constexpr float updateInterval = 0.2f;           // seconds of real time
  static constexpr float offscreenEnemyThreshold = 300.f;  // pixels outside the screen

  // Run-time state, not authored.
  float currentAngle() const { return _currAngle; }

 private:
  Ref<VoxelColorCharacter> _target;
  int _deathListener = 0;
  Ref<Camera> _mainCamera;
  float _lastUpdate = 0.f;
  Vec3 _targetPos{0.f};
  float _targetAngle = 0.f;
  float _currAngle = 0.f;
};
