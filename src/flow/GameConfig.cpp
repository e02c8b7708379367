#include "flow/GameConfig.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

Level* GameConfig::LevelAt(size_t i) {
  if (i >= levels.size()) return nullptr;
  Entry& e = levels[i];
  if (!e.level && !e.tried && !e.asset.empty()) {
    e.tried = true;
    // A missing or refused file has been reported by the loader with its problems.
    GameObject* root = Engine::HasCurrent() ? Engine::Current().LoadTemplate(e.asset) : nullptr;
    if (root) {
      e.level = root->GetComponent<Level>();
      if (!e.level) Log::Error(assetPath + ": levels[" + std::to_string(i) + "]: '" + e.asset + "' has no Level on its root");
    }
  }
  return e.level.get();
}
