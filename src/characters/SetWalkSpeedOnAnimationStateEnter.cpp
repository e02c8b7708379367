#include "characters/SetWalkSpeedOnAnimationStateEnter.h"

#include "characters/VoxelColorCharacter.h"

void SetWalkSpeedOnAnimationStateEnter::OnStateEnter(Animator& animator) {
  // An enemy authored standing is never set walking by a state.
  if (auto* c = animator.GetComponent<VoxelColorCharacter>(); c && c->startWalkSpeed() > 0.f) c->walkSpeed = walkSpeed;
}

void SetWalkSpeedOnAnimationStateEnter::OnStateExit(Animator& animator) {
  if (auto* c = animator.GetComponent<VoxelColorCharacter>()) c->walkSpeed = c->startWalkSpeed();
}
