// The loose voxels of one body part, kept as data until the part breaks: their local
// centres (relative to the pile's object), their size and the part they belong to.
// Spawn() puts them into the physics world's VoxelDebris as one held group, exactly
// where they sit on the figure; the caller then releases, kills, freezes and removes
// them through the pile. The debris renderer draws them while they exist.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/VoxelDebris.h"

class VoxelPile : public Component {
  CS_OBJECT(VoxelPile)

 public:
  int partType = 0;  // the body part's type value: which colour of a configuration it takes
  bool indestructible = false;
  float voxelSize = 0.1f;  // edge length of one voxel, in the pile's own units
  std::vector<Vec3> voxels;  // centres, local to the pile's object
  int materialId = 0;  // the debris material slot the voxels are drawn with

  // The group goes with the pile, also when the pile never became active (a hidden
  // pile is never awoken, so OnDestroy alone would miss it).
  ~VoxelPile() override;
  void Fields(FieldVisitor& v) override;
  void OnDestroy() override;

  int voxelCount() const { return int(voxels.size()); }
  // Keeps every n-th voxel (n >= 2) and scales the voxels by `scaleMultiplier`: fewer,
  // larger voxels for slower devices. Before Spawn() only.
  void Thin(int keepEvery, float scaleMultiplier);
  // Voxel centres in world space, in pile order.
  std::vector<Vec3> WorldPositions() const;

  // Spawns the held group at the voxels' world poses, once; later calls return the
  // same group. 0 when there is no physics world or no voxel.
  VoxelDebris::GroupId Spawn();
  // Spawns the group drawn with the debris material slot `material` (a pile already
  // spawned keeps its slot); the number of voxels in the world, 0 when none could go.
  int SpawnWithMaterial(int material);
  VoxelDebris::GroupId group() const { return _group; }
  bool spawned() const { return _group != 0; }
  // Whether voxel `index` is shown (false before Spawn(), once killed or removed).
  bool VoxelAlive(int index) const;
  // World matrix of each voxel (the unit cube onto the voxel), in pile order; empty
  // before Spawn().
  std::vector<Mat4> VoxelMatrices() const;
  // Pass-throughs to the debris group (ignored before Spawn()).
  void Release(const Vec3& centre, float force, float radius, float upwardsModifier);
  void ReleaseVoxel(int index, const Vec3& impulse);
  void Kill(int index);
  void Freeze();
  void Remove();

 private:
  VoxelDebris* Debris() const;
  VoxelDebris::GroupId _group = 0;
};
