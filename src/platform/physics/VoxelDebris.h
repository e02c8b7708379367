// Loose voxels: thousands of small boxes thrown out by a burst, simulated by the Bullet physics library in
// a world of their own. They collide with the solid colliders of the PhysicsWorld
// whose layers are in `collisionLayers` (the static world and props, which they do not
// push), never with each other, and they sleep soon after they come to rest.
//
// No GameObject per voxel: the renderer reads the hot arrays (one entry a voxel, in
// group order; Matrices() maps the unit cube [-0.5, 0.5]^3 onto each voxel).
//
// A group is spawned held in place (not simulated), released all at once by an
// explosion or voxel by voxel with an impulse each, frozen (simulation stops, the last
// poses stay for the caller to combine into one mesh) and finally removed. Group ids
// stay valid until Remove; a removed or unknown id is ignored everywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Fields.h"

struct DebrisImpl;
struct PhysicsWorldImpl;

class VoxelDebris {
 public:
  using GroupId = uint32_t;  // 0 is no group

  // Tuning shared by every voxel. Friction and restitution are the surface's; the
  // damping and sleep figures make a small box settle within a couple of seconds.
  struct Settings {
    float voxelMass = 1.f;
    float friction = 0.6f;
    float restitution = 0.1f;
    // Rolling and spinning friction; a box with a small margin does not roll, and each
    // of these adds three solver rows a contact point.
    float rollingFriction = 0.f;
    float linearDamping = 0.05f;
    // Spin lost a second (Bullet's factor: 0.9 keeps a tenth after one second): a voxel
    // knocked into a tumble on the ground stops rolling within a few edges.
    float angularDamping = 0.9f;
    // A voxel touching a solid whose every point moves slower than sleepLinearSpeed
    // (its speed plus its spin times its half diagonal) for sleepTime seconds goes to
    // sleep: a small voxel rocking slowly on its edge is not kept awake by its spin.
    // Only a touching voxel sleeps, so none is left hanging at the top of a bounce;
    // 0.06 s (three steps) is enough to tell a landing from a pass through a contact.
    // sleepAngularSpeed is Bullet's own gate, which acts only after two still seconds.
    float sleepLinearSpeed = 0.5f;
    float sleepAngularSpeed = 2.5f;
    float sleepTime = 0.06f;
    // Contact solver passes each step; voxels rest on static ground only, so few do.
    int solverIterations = 4;
    LayerMask collisionLayers = LayerMask::All();
  };

  struct Range {
    int first = 0;  // index of the group's first voxel in the hot arrays
    int count = 0;
  };

  explicit VoxelDebris(PhysicsWorldImpl* world);
  ~VoxelDebris();
  VoxelDebris(const VoxelDebris&) = delete;
  VoxelDebris& operator=(const VoxelDebris&) = delete;

  Settings settings;

  // Adds a held group. `halfSizes` and `materials` hold one entry for every voxel, or
  // a single entry shared by all (materials may be empty: 0). Returns 0 (and logs)
  // when the arrays disagree in length.
  GroupId Spawn(std::span<const Vec3> positions, std::span<const Quat> rotations, std::span<const Vec3> halfSizes,
                std::span<const int> materials = {});

  // Releases every held voxel of the group with an explosion impulse (the same
  // fall-off as Rigidbody::AddExplosionForce in Impulse mode).
  void Release(GroupId group, const Vec3& centre, float force, float radius, float upwardsModifier);
  // Releases one held voxel (index within the group) with an impulse (momentum change).
  void ReleaseVoxel(GroupId group, int index, const Vec3& impulse);
  // Hides one voxel for good: it is no longer simulated nor drawn.
  void Kill(GroupId group, int index);
  // Stops simulating the group; its voxels keep their last poses.
  void Freeze(GroupId group);
  void Remove(GroupId group);
  // Everything goes (scene unload).
  void Clear();

  // Stepped by the PhysicsWorld after its own step.
  void Step(float dt);
  // Called by the PhysicsWorld before it removes or reshapes a solid object: the
  // debris lets go of its copies and makes them afresh at its next step.
  void ForgetWorld();
  // Called by the PhysicsWorld when a solid with this world box goes: resting voxels
  // in or by the box fly again (from rest), so they fall if nothing holds them now.
  void WakeAround(const Vec3& boxMin, const Vec3& boxMax);

  // ---- hot arrays, read each frame ----
  const std::vector<Mat4>& Matrices() const { return _matrices; }
  const std::vector<int>& MaterialIds() const { return _materials; }
  // 1 while the voxel is shown (held, flying, resting or frozen), 0 once killed.
  const std::vector<uint8_t>& Alive() const { return _alive; }
  Range GroupRange(GroupId group) const;
  bool IsFrozen(GroupId group) const;
  bool Exists(GroupId group) const;

  // ---- statistics ----
  int VoxelCount() const { return int(_matrices.size()); }
  int SimulatedCount() const;  // released, not frozen, alive
  int SleepingCount() const;   // simulated and asleep
  int InBulletCount() const;   // simulated by Bullet this step (near a solid, not asleep)
  // Voxels that were still moving (neither asleep nor held) when their group froze,
  // since the debris was made: a burst frozen before it settled shows up here.
  int FrozenMovingCount() const;

 private:
  friend struct DebrisImpl;
  std::unique_ptr<DebrisImpl> _impl;
  std::vector<Mat4> _matrices;
  std::vector<int> _materials;
  std::vector<uint8_t> _alive;
};
