// The root component of a level template.
#pragma once

#include "flow/LevelType.h"
#include "platform/core/Component.h"

class Level : public Behaviour {
  CS_OBJECT(Level)

 public:
  LevelType type = LevelType::Standard;

  void Fields(FieldVisitor& v) override;
};
