/*
 * Puts together a prototype object carrying the figure dresser, the navigation agent and the enemy
 * component, and copies the settings into them. The figure is only referenced here; its mesh and
 * armature arrive when EnemyFigure::Awake runs.
 */
#include "characters/EnemyPrototype.h"

#include "characters/EnemyFigure.h"
#include "characters/VoxelColorCharacter.h"
#include "figures/FigureDescription.h"
#include "platform/anim/AnimatorStateMachine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Material.h"

GameObject* EnemyPrototype::Make(FigureDescription* figure, const EnemyPrototypeSettings& s) {
  if (!figure) return nullptr;
  GameObject* root = GameObject::CreatePrototype(figure->displayName.empty() ? "Enemy" : figure->displayName);
  root->tag = "Enemies";
  auto* dress = root->AddComponent<EnemyFigure>();
  dress->figure = figure;
  dress->stateMachine = s.stateMachine;
  auto* agent = root->AddComponent<NavMeshAgent>();
  agent->speed = s.walkSpeed;
  agent->angularSpeed = s.turnSpeed;
  agent->radius = 0.4f;
  auto* c = root->AddComponent<VoxelColorCharacter>();
  c->colorConfig = s.colorConfig;
  c->transparentMaterial = s.transparentMaterial;
  // The agent was given the same walk and turn speeds above; change both places together, or the
  // two components start out with different values.
  c->walkSpeed = s.walkSpeed;
  c->turnSpeed = s.turnSpeed;
  c->numVoxelsDivider = s.numVoxelsDivider;
  c->voxelScaleMultiplier = s.voxelScaleMultiplier;
  return root;
}
