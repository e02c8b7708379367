// The number of villagers still alive during play ("x 4"). Not shown on the two
// tutorial levels.
#pragma once

#include "platform/core/GameObject.h"

class TextLabel;

class VillagerCountUI : public Behaviour {
  CS_OBJECT(VillagerCountUI)

 public:
  Ref<TextLabel> countText;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};
