// The level templates in play order; the first ones are the tutorials.
#pragma once

#include <vector>

#include "flow/Level.h"
#include "platform/core/Asset.h"

class GameConfig : public Asset {
  CS_OBJECT(GameConfig)

 public:
  std::vector<Ref<Level>> levels;

  void Fields(FieldVisitor& v) override { Visit(v, "levels", levels); }
};
