// Turns a voxel figure into an enemy template in code: the enemy component, the
// navigation agent, a body part on every part object with its pile and the parts
// that hang on it, weak spots for the figure's weak-spot extras, and the map from
// part type to sub-mesh. Enemy templates in data say the same thing; this is for
// scenes built in code (the figure viewer, the burst benchmark, tests).
#pragma once

#include "platform/core/GameObject.h"

class AnimatorStateMachine;
class FigureDescription;
class Material;
class VoxelCharacterColorConfig;

struct EnemyPrototypeSettings {
  VoxelCharacterColorConfig* colorConfig = nullptr;
  Material* transparentMaterial = nullptr;
  AnimatorStateMachine* stateMachine = nullptr;  // kept as the figure has it when empty
  float walkSpeed = 2.5f;
  float turnSpeed = 240.f;
  int numVoxelsDivider = 1;
  float voxelScaleMultiplier = 1.f;
};

namespace EnemyPrototype {
// A new template (never in a scene) for Instantiate(); nullptr when the figure
// cannot be built (the figure builder says why).
GameObject* Make(const FigureDescription& figure, const EnemyPrototypeSettings& settings);
}  // namespace EnemyPrototype
