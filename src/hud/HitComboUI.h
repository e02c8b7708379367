// The running hit combo, shown as "2X" and punched on every change; hidden while the
// combo is 0 (a wrong hit, a miss or a prop hit resets it at once).
#pragma once

#include "platform/core/GameObject.h"

class AimController;
class TextLabel;

class HitComboUI : public Behaviour {
  CS_OBJECT(HitComboUI)

 public:
  Ref<TextLabel> countText;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  Ref<AimController> _aimController;
  int _hitCombo = 0;  // the count shown
};
