// The aiming mark shown while the player holds a finger down, with three looks: nothing
// of interest, a part the missile does not match, a part (or a prop in the air) it
// does.
#pragma once

#include "aiming/CrossHairStates.h"
#include "platform/core/GameObject.h"

class Crosshair : public Behaviour {
  CS_OBJECT(Crosshair)

 public:
  Ref<GameObject> normal;
  Ref<GameObject> noHit;
  Ref<GameObject> hit;

  void Fields(FieldVisitor& v) override;
  void Start() override;

  // Changes the look only when the state really changes.
  void SetState(CrossHairStates newState);
  CrossHairStates state() const { return _state; }

 private:
  void UpdateLooks();
  CrossHairStates _state = CrossHairStates::Normal;
};
