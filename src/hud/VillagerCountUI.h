// The number of villagers still alive during play ("x 4"). Not shown on the two
// tutorial levels, nor on a level that counted no villager (there is none to save).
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

 private:
  void SetShown(bool shown);
  bool _shown = true;
};
