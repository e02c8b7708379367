// The villagers saved, for the win screen ("x5" over " SAVED"). Not shown on the
// two tutorial levels; it still sets its text once there.
#pragma once

#include "platform/core/GameObject.h"

class TextLabel;

class VillagersSavedUI : public Behaviour {
  CS_OBJECT(VillagersSavedUI)

 public:
  Ref<TextLabel> villagersSavedText;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
};
