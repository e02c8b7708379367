// A run of the game for the screens: an engine whose "Game" scene holds the game
// manager (wired to a level list, the coin balance and the missile count) and what
// each test adds through `build`. Restart() ends the run and starts a new one on the
// same save directory, as quitting and launching again would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/FloatVariable.h"
#include "flow/GameConfig.h"
#include "flow/GameManager.h"
#include "common/IntVariable.h"
#include "flow/Level.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/TextLabel.h"
#include "platform/services/EventChannel.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/TempSaveDir.h"

namespace screenstest {

constexpr float kDt = 1.f / 60.f;

struct ScreensTest : ::testing::Test {
  TempSaveDir dir;
  std::unique_ptr<Engine> engine;
  GameConfig* config = nullptr;
  IntVariable* coins = nullptr;
  FloatVariable* bullets = nullptr;
  EventChannel* upgradeBought = nullptr;
  InputSystem* input = nullptr;
  // Level types of the list; the first sniper level is index 6.
  std::vector<LevelType> levelTypes = {LevelType::Standard, LevelType::Standard, LevelType::Standard,
                                       LevelType::Standard, LevelType::Standard, LevelType::Standard,
                                       LevelType::Sniper,   LevelType::Standard};
  // Adds the test's objects to every load of the "Game" scene.
  std::function<void()> build;
  int gameLoads = 0;

  void SetUp() override;
  void TearDown() override;
  // Starts a run: the scene is loaded and its first frame run.
  void Start();
  void Restart();
  // Plays level `levelIndex`: the scene is loaded again with that index, as after a
  // win or a choice on the debug screen.
  void Load(int levelIndex);
  // Runs frames of kDt for `seconds` of real time.
  void Step(float seconds);
  GameManager* gm() { return GameManager::Instance(); }

  // The pointer, in pixels from the bottom-left: presses reach the colliders under it.
  void Press(Vec2 at);
  void Release();
  // A camera tagged MainCamera at the origin looking along +Z, and a button-sized box
  // collider on `go` (at z = 10 in front of it); returns the pixel where `go` shows.
  static Vec2 MakePressable(GameObject* go);

  // Helpers for building screens.
  static GameObject* Child(GameObject* parent, const std::string& name, bool active = true);
  static TextLabel* Label(GameObject* parent, const std::string& name, bool active = true);
};

}  // namespace screenstest
