// Draws the loose voxels of the physics world's debris: every shown voxel of every
// group, each with the material of its slot in one table, batched by material. The
// owner of the voxels only fills the table (the game gives each voxel material a slot
// when it first spawns voxels in it); nothing else draws debris. Slot 0 is the stand-in
// for voxels without a material and for empty slots; with slot 0 empty nothing is drawn.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

class Material;
class Mesh;

class DebrisRenderer final : public EngineSystem {
 public:
  // The current engine's renderer, added on first use.
  static DebrisRenderer& Get();

  // Slot `id` (0 and up) draws with `m`; the table grows to fit.
  void SetMaterial(int id, Material* m);
  Material* material(int id) const;
  int slotCount() const { return int(_materials.size()); }

  // Queues the voxels once the frame's physics, behaviours and delayed calls have
  // moved, released and killed them; the render system draws the queue later in the
  // frame, whichever order the systems were added in.
  void Animate() override;

 private:
  std::vector<Ref<Material>> _materials;
  Ref<Mesh> _cube;
};
