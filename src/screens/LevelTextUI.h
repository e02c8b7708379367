// "LEVEL n" on the label of its own object.
#pragma once

#include "platform/core/GameObject.h"

class LevelTextUI : public Behaviour {
  CS_OBJECT(LevelTextUI)

 public:
  void Start() override;
};
