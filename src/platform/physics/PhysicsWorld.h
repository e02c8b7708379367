// The physics of the running scenes, on the Bullet physics library: one dynamics world for colliders and
// rigid bodies, plus the loose-voxel debris (VoxelDebris). Add it to the engine with
// engine.AddSystem<PhysicsWorld>(); colliders and bodies join it when enabled.
//
// Each fixed step (Time::fixedDeltaTime of scaled time):
//   1. transforms moved by code are copied into the world (kinematic bodies and
//      static colliders follow; dynamic bodies teleport), changed fields are applied;
//   2. the world steps; dynamic bodies write their poses back to their transforms;
//   3. the debris steps against the world's solid colliders;
//   4. trigger and contact enter moments go to the components of both objects.
#pragma once

#include <memory>

#include "platform/core/Engine.h"

class Collider;
class Rigidbody;
class VoxelDebris;
struct PhysicsWorldImpl;

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The current engine's world, or nullptr when it has none.
  static PhysicsWorld* Current();

  void FixedStep(float dt) override;
  void OnSceneUnloaded() override;

  VoxelDebris& debris();

  // Bodies currently in the world, and how many of them sleep (for statistics).
  int BodyCount() const;
  int SleepingBodyCount() const;

  PhysicsWorldImpl& impl() { return *_impl; }

 private:
  std::unique_ptr<PhysicsWorldImpl> _impl;
};
