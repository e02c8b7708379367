/*
 * Enters the animator component and its state-machine asset in the type registry.
 */
#include "platform/anim/Register.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorStateMachine.h"
#include "platform/core/TypeRegistry.h"

void RegisterAnimTypes() {
  TypeRegistry::RegisterComponent<Animator>();
  TypeRegistry::RegisterAsset<AnimatorStateMachine>();
}
