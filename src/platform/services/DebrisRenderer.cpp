/*
 * Hands the physics world's voxels to the render system as instances of one cube, with a table of
 * materials indexed by slot. The table is filled beforehand through SetMaterial, and Animate reads
 * it afresh on each call. It draws nothing while the render system, the world or the slot 0
 * material is absent.
 */
#include "platform/services/DebrisRenderer.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"

DebrisRenderer& DebrisRenderer::Get() {
  Engine& e = Engine::Current();
  if (auto* s = e.GetSystem<DebrisRenderer>()) return *s;
  return *e.AddSystem<DebrisRenderer>();
}

void DebrisRenderer::SetMaterial(int id, Material* m) {
  if (id < 0) return;
  // Growing can leave gaps: setting slot 3 first makes four slots, with 0 to 2 empty.
  if (size_t(id) >= _materials.size()) _materials.resize(size_t(id) + 1);
  _materials[size_t(id)] = m;
}

Material* DebrisRenderer::material(int id) const {
  return id >= 0 && size_t(id) < _materials.size() ? _materials[size_t(id)].get() : nullptr;
}

void DebrisRenderer::Animate() {
  RenderSystem* rs = Engine::Current().GetSystem<RenderSystem>();
  PhysicsWorld* world = PhysicsWorld::Current();
  Material* standIn = material(0);
  if (!rs || !world || !standIn) return;
  const VoxelDebris& debris = world->debris();
  if (debris.Matrices().empty()) return;
  std::vector<Material*> materials;
  materials.reserve(_materials.size());
  // Empty slots take slot 0's material here, so the list passed on holds no null.
  for (const Ref<Material>& m : _materials) materials.push_back(m ? m.get() : standIn);
  if (!_cube) _cube = Mesh::CreateCube();
  rs->DrawInstancedByMaterial(_cube.get(), materials, debris.Matrices(), debris.MaterialIds(), debris.Alive());
}
