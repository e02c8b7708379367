/*
 * Turns a pile's local voxel centres into one group in the current physics world's debris and
 * steers that group afterwards. Spawn fills _group, and the other calls on the debris do nothing
 * while it is 0. The debris is looked up on each call, so a pile without a physics world is simply
 * ignored.
 */
#include "figures/VoxelPile.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

void VoxelPile::Fields(FieldVisitor& v) {
  Visit(v, "partType", partType);
  Visit(v, "indestructible", indestructible);
  Visit(v, "voxelSize", voxelSize);
  Visit(v, "voxels", voxels);
  Visit(v, "materialId", materialId);
}

VoxelPile::~VoxelPile() { Remove(); }

void VoxelPile::OnDestroy() { Remove(); }

void VoxelPile::Thin(int keepEvery, float scaleMultiplier) {
  // A spawned group is addressed by pile index, so the list must keep its length and order from
  // then on.
  if (_group) return;
  if (keepEvery >= 2) {
    std::vector<Vec3> kept;
    // With keepEvery 3, seven voxels leave those at 0, 3 and 6; the first one is kept whatever the
    // step.
    for (size_t i = 0; i < voxels.size(); i += size_t(keepEvery)) kept.push_back(voxels[i]);
    voxels = std::move(kept);
  }
  if (scaleMultiplier > 0.f) voxelSize *= scaleMultiplier;
}

std::vector<Vec3> VoxelPile::WorldPositions() const {
  std::vector<Vec3> out;
  out.reserve(voxels.size());
  const Transform* t = transform();
  for (const Vec3& v : voxels) out.push_back(t->TransformPoint(v));
  return out;
}

VoxelDebris* VoxelPile::Debris() const {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? &w->debris() : nullptr;
}

VoxelDebris::GroupId VoxelPile::Spawn() {
  VoxelDebris* d = Debris();
  // An id the debris no longer knows is dropped below, and the pile spawns afresh.
  if (_group && d && d->Exists(_group)) return _group;
  _group = 0;
  if (!d || voxels.empty()) return 0;
  const std::vector<Vec3> positions = WorldPositions();
  // Rotation, half size and material are the same for the whole pile, so each is passed as a span
  // of one.
  const Quat rotation = transform()->rotation();
  // Half the edge length in world units: a voxelSize of 0.1 under a scale of 2 gives 0.1.
  const Vec3 half = transform()->lossyScale() * (voxelSize * 0.5f);
  const int material = materialId;
  _group = d->Spawn(positions, std::span<const Quat>(&rotation, 1), std::span<const Vec3>(&half, 1),
                    std::span<const int>(&material, 1));
  return _group;
}

int VoxelPile::SpawnWithMaterial(int material) {
  if (!spawned()) materialId = material;
  Spawn();
  return spawned() ? voxelCount() : 0;
}

bool VoxelPile::VoxelAlive(int index) const {
  VoxelDebris* d = Debris();
  if (!d || !_group) return false;
  const VoxelDebris::Range r = d->GroupRange(_group);
  // The alive flags are shared by the groups: with first 40 and count 8, index 8 would read entry
  // 48, outside this group.
  if (index < 0 || index >= r.count) return false;
  return d->Alive()[size_t(r.first + index)] != 0;
}

std::vector<Mat4> VoxelPile::VoxelMatrices() const {
  VoxelDebris* d = Debris();
  if (!d || !_group) return {};
  const VoxelDebris::Range r = d->GroupRange(_group);
  const std::vector<Mat4>& all = d->Matrices();
  return std::vector<Mat4>(all.begin() + r.first, all.begin() + r.first + r.count);
}

void VoxelPile::Release(const Vec3& centre, float force, float radius, float upwardsModifier) {
  if (VoxelDebris* d = Debris(); d && _group) d->Release(_group, centre, force, radius, upwardsModifier);
}
void VoxelPile::ReleaseVoxel(int index, const Vec3& impulse) {
  if (VoxelDebris* d = Debris(); d && _group) d->ReleaseVoxel(_group, index, impulse);
}
void VoxelPile::Kill(int index) {
  if (VoxelDebris* d = Debris(); d && _group) d->Kill(_group, index);
}
void VoxelPile::Freeze() {
  if (VoxelDebris* d = Debris(); d && _group) d->Freeze(_group);
}
void VoxelPile::Remove() {
  if (VoxelDebris* d = Debris(); d && _group) d->Remove(_group);
  // Cleared even without a physics world, so a second Remove, from OnDestroy and then the
  // destructor, does nothing.
  _group = 0;
}
