// Real levels from assets/, played headless through the app's own session: the same
// systems, the same scene files, and pointer input through the input queue.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

struct ScenarioRun {
  std::filesystem::path saveDir;
  std::unique_ptr<Session> session;
  bool rendering = false;

  // A session on `scene` with the level `level` (-1: the saved progress), frames of `dt`.
  // With `renderSize` set, frames are drawn offscreen at that size (x by y pixels);
  // `screenSize` alone gives the view that shape without drawing it.
  explicit ScenarioRun(int level, const std::string& scene = "Game", float dt = 0.033f, uint64_t seed = 1,
                       Vec2 renderSize = {0.f, 0.f}, Vec2 screenSize = {0.f, 0.f});
  ~ScenarioRun();

  Engine& engine() { return session->engine(); }
  InputSystem& input() { return *session->input(); }
  // Runs frames for `seconds` of unscaled time, or until `until` says stop; returns
  // whether `until` was met (true when there is none).
  bool Run(float seconds, const std::function<bool()>& until = {});
  void Press(float x, float y);
  void Move(float x, float y);
  void Release();

  // Frames counted rather than seconds: while the game is paused no time passes.
  void Frames(int n);
  // Where the interface camera shows `go` (its collider's centre, else its position), in pixels.
  static Vec2 InterfacePixelOf(GameObject* go);
  // Presses and releases the interface object `go` where the interface camera shows it,
  // two frames apart.
  void Click(GameObject* go);
  // A tap in the middle of the 720x1280 view: the first touch that starts play.
  void TapToStart();
  // Escape pressed and let go a frame apart.
  void Escape();
};
