// A short-lived pop-up with the combo count ("3X"), created by the hit's effect
// sequence. Every third hit of a combo, the one that earns a rainbow missile, also
// shows the rainbow decoration. Created while the combo is 0 it removes itself.
#pragma once

#include "platform/core/GameObject.h"

class HitComboPopupUI : public Behaviour {
  CS_OBJECT(HitComboPopupUI)

 public:
  Ref<GameObject> rainbowExtra;

  void Fields(FieldVisitor& v) override { Visit(v, "rainbowExtra", rainbowExtra); }
  void Start() override;

 private:
  int _hitCombo = 0;
};
