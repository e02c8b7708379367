// An enemy template made in code: the figure dresser, the navigation agent and the
// enemy component, as the templates under assets/characters/ write them. For scenes
// built in code (the burst benchmark, tests).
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
// A new template (never in a scene) for Instantiate(); nullptr without a figure.
GameObject* Make(FigureDescription* figure, const EnemyPrototypeSettings& settings);
}  // namespace EnemyPrototype
