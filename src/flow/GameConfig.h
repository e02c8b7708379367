// The level templates in play order; the first ones are the tutorials.
#pragma once

#include <string>
#include <vector>

#include "flow/Level.h"
#include "platform/core/Asset.h"

class GameConfig : public Asset {
  CS_OBJECT(GameConfig)

 public:
  std::vector<Ref<Level>> levels;

  void Fields(FieldVisitor& v) override { Visit(v, "levels", levels); }
  // A game without a level to play would wait for ever: at least one, each set.
  void CollectProblems(std::vector<std::string>& out) const override {
    if (levels.empty()) out.push_back("levels: expected at least one level template");
    for (size_t i = 0; i < levels.size(); ++i)
      if (!levels[i].WasSet()) out.push_back("levels[" + std::to_string(i) + "]: expected a level template");
  }
};
