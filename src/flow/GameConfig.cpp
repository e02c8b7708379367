/*
 * Loads each level template at most once and keeps the outcome in its entry, which LevelProblem
 * later reads to explain a null level.
 */
#include "flow/GameConfig.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

Level* GameConfig::LevelAt(size_t i) {
  if (i >= levels.size()) return nullptr;
  Entry& e = levels[i];
  if (!e.level && !e.tried && !e.asset.empty()) {
    // Set before loading, so a failed entry is neither loaded nor logged again on later calls.
    e.tried = true;
    // A missing or refused file has been reported by the loader with its problems.
    GameObject* root = Engine::HasCurrent() ? Engine::Current().LoadTemplate(e.asset) : nullptr;
    if (root) {
      e.level = root->GetComponent<Level>();
      if (!e.level) {
        e.problem = "'" + e.asset + "' has no Level on its root";
        Log::Error(assetPath + ": levels[" + std::to_string(i) + "]: " + e.problem);
      }
    } else {
      e.problem = "the file is missing or has problems (listed above)";
    }
  }
  // A level destroyed after it was built also gives null here: `tried` stays set, so nothing
  // rebuilds it.
  return e.level.get();
}

std::string GameConfig::LevelProblem(size_t i) const {
  if (i >= levels.size()) return "no such entry";
  const Entry& e = levels[i];
  if (e.asset.empty() && !e.level) return "the entry names no level template";
  return e.problem.empty() ? "the level was destroyed" : e.problem;
}
