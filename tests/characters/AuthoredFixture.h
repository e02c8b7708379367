// The enemy fixture's scene with every type registered and the real asset database
// over assets/: for tests that load authored colours, figures, enemies and villagers.
// Errors logged while a test runs are collected in `errors`; progress goes to a
// temporary save directory; the villager counters start from scratch.
#pragma once

#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "CharacterFixture.h"
#include "characters/Villager.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/TempSaveDir.h"

namespace chartest {

struct AuthoredScene : CharacterScene {
  AssetDatabase* db = nullptr;
  std::vector<std::string> errors;
  Log::Sink previous;
  TempSaveDir saveDir;

  AuthoredScene() {
    RegisterAllTypes();
    previous = Log::SetSink([this](LogLevel level, const std::string& m) {
      if (level == LogLevel::Error) errors.push_back(m);
    });
    PrefsStore::Unload();
    Villager::VillagersSpawned = 0;
    Villager::VillagersKilled = 0;
    Villager::LastVillagerKilledTime = -1.f;
    Villager::StartPlayTime = -1.f;
    db = engine.AddSystem<AssetDatabase>("assets");
    AddGround();
  }
  ~AuthoredScene() override { Log::SetSink(previous); }
};

}  // namespace chartest
