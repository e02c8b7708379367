/*
 * Enters the character types in the registries and binds operation names to their methods. Assets,
 * components and animation-state behaviours each go through their own registration call, and
 * operations are registered per type. The quoted names are what data refers to, so a C++ method
 * can be renamed freely, while changing a string breaks the data that uses it.
 */
#include "characters/Register.h"

#include "characters/BodyPart.h"
#include "characters/ColorSymbolMark.h"
#include "characters/DebugPartHitter.h"
#include "characters/EnemyFigure.h"
#include "characters/VillagerFigure.h"
#include "characters/MaterialManager.h"
#include "characters/Footsteps.h"
#include "characters/NavMeshWalker.h"
#include "characters/SetWalkSpeedOnAnimationStateEnter.h"
#include "characters/SubmeshCreator.h"
#include "characters/VoxelCharacterColorConfig.h"
#include "characters/VoxelColor.h"
#include "characters/Villager.h"
#include "characters/VoxelCharacterDebugText.h"
#include "characters/VoxelColorCharacter.h"
#include "characters/WeakSpot.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"

void RegisterCharacterTypes() {
  TypeRegistry::RegisterAsset<VoxelColor>();
  TypeRegistry::RegisterAsset<VoxelCharacterColorConfig>();
  TypeRegistry::RegisterComponent<VoxelColorCharacter>();
  TypeRegistry::RegisterComponent<BodyPart>();
  TypeRegistry::RegisterComponent<ColorSymbolMark>();
  TypeRegistry::RegisterComponent<WeakSpot>();
  TypeRegistry::RegisterComponent<MaterialManager>();
  TypeRegistry::RegisterComponent<EnemyFigure>();
  TypeRegistry::RegisterComponent<VillagerFigure>();
  TypeRegistry::RegisterComponent<DebugPartHitter>();
  TypeRegistry::RegisterComponent<SubmeshCreator>();
  TypeRegistry::RegisterComponent<VoxelCharacterDebugText>();
  TypeRegistry::RegisterComponent<NavMeshWalker>();
  TypeRegistry::RegisterComponent<Footsteps>();
  // Derives from StateMachineBehaviour and sits on an animation state, not on an object, so it
  // goes to StateBehaviours and not to the component registry.
  StateBehaviours::Register<SetWalkSpeedOnAnimationStateEnter>();
  TypeRegistry::RegisterComponent<Villager>();
  TypeRegistry::RegisterComponent<VillagerReactionBubble>();
  Operations::Register<Villager>("Celebrate", &Villager::Celebrate);
  Operations::Register<Villager>("Die", &Villager::Die);

  // Bound in data: animation events and authored calls.
  Operations::Register<VoxelColorCharacter>("AnimationTriggerContextAction",
                                            &VoxelColorCharacter::AnimationTriggerContextAction);
  Operations::Register<VoxelColorCharacter>("WalkPause", &VoxelColorCharacter::WalkPause);
  Operations::Register<VoxelColorCharacter>("SetWalkSpeed", &VoxelColorCharacter::SetWalkSpeed);
  Operations::Register<VoxelColorCharacter>("ResetWalkSpeed", &VoxelColorCharacter::ResetWalkSpeed);
  Operations::Register<VoxelColorCharacter>("SetAnimationTrigger", &VoxelColorCharacter::SetAnimationTrigger);
  Operations::Register<VoxelColorCharacter>("UpdatePlayerPosition", &VoxelColorCharacter::UpdatePlayerPosition);
  Operations::Register<VoxelColorCharacter>("PreviewMaterials", &VoxelColorCharacter::PreviewMaterials);
  // WeakSpot and BodyPart both offer "Hit"; the template argument keeps the two apart. BodyPart's
  // version takes a bool, secondaryHit.
  Operations::Register<WeakSpot>("Hit", &WeakSpot::Hit);
  Operations::Register<BodyPart>("Hit", &BodyPart::Hit);
  // The name and the method differ on purpose: HitUnderPointer is the void wrapper that drops the
  // bool HitPartUnderPointer returns, while data keeps using the longer name.
  Operations::Register<DebugPartHitter>("HitPartUnderPointer", &DebugPartHitter::HitUnderPointer);
}
