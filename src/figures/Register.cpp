/*
 * Makes the voxel pile and the figure and prop assets known to the type registry, then registers
 * the humanoid clips.
 */
#include "figures/Register.h"

#include "figures/FigureDescription.h"
#include "figures/HumanoidClips.h"
#include "figures/PropDescription.h"
#include "figures/VoxelPile.h"
#include "platform/core/TypeRegistry.h"

void RegisterFigureTypes() {
  TypeRegistry::RegisterComponent<VoxelPile>();
  TypeRegistry::RegisterAsset<FigureDescription>();
  TypeRegistry::RegisterAsset<PropDescription>();
  HumanoidClips::RegisterAll();
}
