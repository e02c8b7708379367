#include "platform/anim/Register.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorStateMachine.h"
#include "platform/anim/FigureDescription.h"
#include "platform/anim/HumanoidClips.h"
#include "platform/anim/VoxelPile.h"
#include "platform/core/TypeRegistry.h"

void RegisterAnimTypes() {
  TypeRegistry::RegisterComponent<Animator>();
  TypeRegistry::RegisterAsset<AnimatorStateMachine>();
  TypeRegistry::RegisterComponent<VoxelPile>();
  TypeRegistry::RegisterAsset<FigureDescription>();
  HumanoidClips::RegisterAll();
}
