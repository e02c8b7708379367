// The level templates in play order; the first ones are the tutorials.
#pragma once

#include <string>
#include <vector>

#include "flow/Level.h"
#include "platform/core/Asset.h"

class GameConfig : public Asset {
  CS_OBJECT(GameConfig)

 public:
  // One entry of the list, authored as {"asset": "levels/Village.json"}. The level's
  // template is built the first time the level is asked for, not when the config is
  // read: a list of two dozen dressed levels would otherwise all be built before the
  // first frame. A level made in code is set directly.
  struct Entry {
    std::string asset;
    Ref<Level> level;
    bool tried = false;  // the file was loaded (or refused) once; not asked again
    std::string problem;  // why it could not be built, once tried
    Entry() = default;
    Entry(Level* l) : level(l) {}  // NOLINT: code-built lists read as lists of levels
    void Fields(FieldVisitor& v) { Visit(v, "asset", asset); }
  };
  std::vector<Entry> levels;

  void Fields(FieldVisitor& v) override { Visit(v, "levels", levels); }
  // A game without a level to play would wait for ever: at least one, each named.
  void CollectProblems(std::vector<std::string>& out) const override {
    if (levels.empty()) out.push_back("levels: expected at least one level template");
    for (size_t i = 0; i < levels.size(); ++i)
      if (levels[i].asset.empty() && !levels[i].level)
        out.push_back("levels[" + std::to_string(i) + "]: expected a level template (e.g. {\"asset\": \"levels/Village.json\"})");
  }
  // The level of entry i, its template built on first use; nullptr when i is out of
  // range or the file is missing, refused, or holds no Level (said once, in the log).
  Level* LevelAt(size_t i);
  // Why entry i cannot be built (after LevelAt gave nullptr for it).
  std::string LevelProblem(size_t i) const;
};
