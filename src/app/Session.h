// One run of the game (private to the app): the engine with every system, the scripted
// input and its recorder, screenshots and the state dump. The desktop and the headless
// runner drive it the same way:
//
//   Session s(options);
//   if (int rc = s.Create(); rc >= 0) return rc;   // engine and systems
//   ... make the graphics context, then s.render()->Init...
//   if (int rc = s.LoadStartScene(); rc >= 0) return rc;
//   while (!s.ShouldStop()) { pump input; s.Frame(dt); s.AfterFrame(); }
//   return s.Finish();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrameReport.h"
#include "platform/core/Engine.h"

class InputSystem;
class RenderSystem;
class ScriptPlayer;
class InputRecorder;
class StatsOverlay;
class PlaytestBot;
class AudioSystem;

class Session {
 public:
  explicit Session(const AppOptions& options);
  ~Session();

  // Returns -1 on success, else the exit status (the message is printed).
  int Create();
  int LoadStartScene();
  // One frame of the engine; with --stats, measured for the frame report (printed by
  // Finish()): the simulation in wall-clock and CPU time and, when the frame was drawn,
  // the drawing up to the driver having finished it. Every runner calls it.
  void Frame(float realDeltaTime);
  // Takes the screenshots that are due (a failure shows in Finish()'s status).
  void AfterFrame();
  bool ShouldStop() const;
  // Writes the recording and the state dump; the exit status of the run.
  int Finish();

  Engine& engine() { return *_engine; }
  InputSystem* input() const { return _input; }
  RenderSystem* render() const { return _render; }
  StatsOverlay* stats() const { return _stats; }
  const AppOptions& options() const { return _options; }
  // Whether the run needs pixels: screenshots were asked for, or a window shows them.
  bool needsRendering() const {
    return !_options.headless || !_options.screenshots.empty() || _options.drawEveryFrame;
  }
  // True when the coming frame ends at or past the next screenshot's time.
  bool NextFrameIsCaptured() const;
  // When the run stops by itself (unscaled seconds), or a negative number for never.
  double endTime() const { return _endTime; }

 private:
  AppOptions _options;
  std::unique_ptr<Engine> _engine;
  InputSystem* _input = nullptr;
  RenderSystem* _render = nullptr;
  StatsOverlay* _stats = nullptr;
  PlaytestBot* _bot = nullptr;
  AudioSystem* _audio = nullptr;
  std::unique_ptr<ScriptPlayer> _player;
  std::unique_ptr<InputRecorder> _recorder;
  std::vector<ScreenshotRequest> _pendingShots;
  FrameReport _report;
  double _endTime = -1.0;
  bool _failed = false;
  // Set when the game cannot move on (see CheckCanPlay): the run stops.
  bool _stuck = false;
  int64_t _checkedLoad = 0;        // the scene load looked at last (Engine::sceneLoads)
  int64_t _sceneSeenFrame = -1;
  int64_t _failedLoadsSeen = 0;

  void CheckCanPlay();
  // The game's scenes that the start scene leads to, each checked before the first
  // frame: -1 when all can be built, else the exit status (the message is printed).
  int CheckReachableScenes(const std::string& start);
};

// Fails with a message on stderr.
int Fail(int status, const std::string& message);
