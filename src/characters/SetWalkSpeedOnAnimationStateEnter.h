// Put on an enemy's animation state: while the state plays the enemy walks at this
// speed (a limp, a charge), and back at its start speed when the state is left.
#pragma once

#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Fields.h"

class SetWalkSpeedOnAnimationStateEnter : public StateMachineBehaviour {
 public:
  static constexpr const char* StaticTypeName() { return "SetWalkSpeedOnAnimationStateEnter"; }
  const char* TypeName() const override { return StaticTypeName(); }

  float walkSpeed = 0.f;  // units/s while the state plays

  void Fields(FieldVisitor& v) override { Visit(v, "walkSpeed", walkSpeed); }
  void OnStateEnter(Animator& animator) override;
  void OnStateExit(Animator& animator) override;
};
