#include "app/Session.h"

#include "app/BotSkill.h"
#include "app/NavBake.h"
#include "app/PlaytestBot.h"
#include "app/StopSignals.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Index.h"
#include "flow/Loader.h"
#include "screens/PauseScreen.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/ColorSymbol.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/StateDump.h"
#include "platform/data/AssetDatabase.h"
#include "platform/input/InputScript.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AppInfo.h"
#include "platform/services/PointerPresses.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/PublisherSdk.h"
#include "platform/services/SoundSettings.h"
#include "platform/services/StatsOverlay.h"
#include "platform/tween/TweenSystem.h"

namespace {
// Screenshots and the end of the run count as due in the frame whose clock is this
// close (the script clock, the same one scripted events are timed on).
constexpr double kDueSlack = 1e-4;
// How long a headless run lasts when neither --frames nor --seconds is given.
constexpr double kDefaultHeadlessSeconds = 10.0;
}  // namespace

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}

Session::Session(const AppOptions& options) : _options(options) {}

Session::~Session() {
  // The recorder and the player point into the input system: drop them first.
  _recorder.reset();
  if (_input && _player) _input->RemoveSource(_player.get());
  _player.reset();
  _engine.reset();
}

int Session::Create() {
  const AppOptions& o = _options;
  Log::SetVerbose(o.verbose);

  // Everything that can be refused is checked before the engine starts.
  std::vector<ScriptEvent> script;
  if (!o.script.empty()) {
    std::string error;
    if (!LoadInputScript(o.script, script, error)) return Fail(2, "chromashot: --script: " + error);
  }
  if (!o.saveDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.saveDir, ec);
    if (!std::filesystem::is_directory(o.saveDir, ec))
      return Fail(2, "chromashot: --save-dir: cannot use '" + o.saveDir + "' as a directory");
    Application::SetPersistentDataPath(o.saveDir);
  }
  LaunchOptions::SetLevel(o.level);

  EngineSettings settings;
  settings.seed = o.seed;
  // Headless frames have no wall clock to follow: they last the fixed step, or 1/60 s.
  settings.fixedDeltaTime = o.fixedDt > 0.f ? o.fixedDt : (o.headless ? 1.f / 60.f : 0.f);
  _engine = std::make_unique<Engine>(settings);

  // Frame order of the systems: input first, so that every later phase of the frame
  // sees this frame's pointer; the renderer last but for audio.
  _input = _engine->AddSystem<InputSystem>();
  _engine->AddSystem<PointerPresses>();
  AssetDatabase* assets = _engine->AddSystem<AssetDatabase>();
  // The levels' navigation meshes ship baked (app/NavBake.h): a level start loads them.
  NavMeshCache::SetBakedDirectory((std::filesystem::path(assets->root()) / kBakedNavFolder).string());
  _engine->AddSystem<PublisherSdk>();
  _engine->AddSystem<PhysicsWorld>();
  _engine->AddSystem<NavigationSystem>();
  _engine->AddSystem<TweenSystem>();
  _engine->AddSystem<AnimationSystem>();
  _stats = _engine->AddSystem<StatsOverlay>();
  _render = _engine->AddSystem<RenderSystem>();
  _render->SetCountingFragments(o.stats);  // the frame report's overdraw
  _audio = _engine->AddSystem<AudioSystem>();
  SoundSettings::Apply();  // the player's stored volume and mute
  if (o.colorSymbols >= 0) ColorSymbols::SetEnabled(o.colorSymbols == 1);
  if (!o.audioOut.empty()) {
    std::string error;
    if (!_audio->StartRecording(o.audioOut, &error)) return Fail(2, "chromashot: --audio-out: " + error);
  }
  _stats->SetVisible(o.stats);
  if (o.bot) {
    _bot = _engine->AddSystem<PlaytestBot>(o.botLevels);
    _bot->idle = o.botIdle;
    std::string error;
    const BotSkill* skill = BotSkill::Load(*assets, o.botSkill, error);
    if (!error.empty()) return Fail(2, "chromashot: --bot-skill " + o.botSkill + ": " + error);
    _bot->SetSkill(skill, o.seed);
    _bot->onLevelEnd = [](const PlaytestBot::LevelResult& r) {
      std::printf("%s\n", PlaytestBot::FormatLine(r).c_str());
      std::fflush(stdout);
      // The cause of every loss, for the measurements (the exact bot's line leaves it out).
      if (!r.lossCause.empty()) Log::Info("bot: level " + std::to_string(r.levelIndex) + " lost: " + r.lossCause);
    };
  }
  Screen::SetSize(o.width, o.height);
  Screen::SetSafeArea({o.safeLeft, o.safeTop, o.safeRight, o.safeBottom});

  if (!o.script.empty()) {
    _player = std::make_unique<ScriptPlayer>(std::move(script));
    _input->AddSource(_player.get());
  }
  if (!o.record.empty()) _recorder = std::make_unique<InputRecorder>(*_input);

  _pendingShots = o.screenshots;
  std::stable_sort(_pendingShots.begin(), _pendingShots.end(),
                   [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.time < b.time; });

  if (o.frames >= 0) {
    _endTime = -1.0;
  } else if (o.bot && o.seconds < 0.0) {
    _endTime = -1.0;  // the bot ends the run when it has played its levels
  } else if (o.seconds >= 0.0) {
    _endTime = o.seconds;
  } else if (o.headless) {
    // Long enough for the script to play out and every screenshot to be taken.
    _endTime = kDefaultHeadlessSeconds;
    if (_player) _endTime = std::max(_endTime, _player->endTime() + 1.0);
    if (!_pendingShots.empty()) _endTime = std::max(_endTime, _pendingShots.back().time);
  }

  // Read through Engine::Current(), so a dump taken without a running engine is empty.
  auto engineValue = [](auto read) {
    return [read]() -> DumpValue { return Engine::HasCurrent() ? DumpValue(read(Engine::Current())) : DumpValue(); };
  };
  StateDump::AddSection("frame", engineValue([](Engine& e) { return e.frameCount(); }));
  StateDump::AddSection("time", engineValue([](Engine& e) { return e.time(); }));
  StateDump::AddSection("unscaledTime", engineValue([](Engine& e) { return e.unscaledTime(); }));
  StateDump::AddSection("seed", [seed = o.seed] {
    return seed <= uint64_t(INT64_MAX) ? DumpValue(int64_t(seed)) : DumpValue(std::to_string(seed));
  });
  StateDump::AddSection("scene", engineValue([](Engine& e) { return e.activeSceneName(); }));
  // Where the pointer ended, so a replay can be checked against its recording.
  StateDump::AddSection("input", [] {
    DumpValue v = DumpValue::MakeObject();
    InputSystem* input = InputSystem::current();
    if (!input) return v;
    const Vec2 p = input->pointerPosition();
    v.Set("pointer", DumpValue::MakeArray().Push(p.x).Push(p.y));
    v.Set("held", input->GetMouseButton(0));
    return v;
  });
  return -1;
}

int Session::LoadStartScene() {
  const std::string scene = _options.scene.empty() ? kStartScene : _options.scene;
  // The engine has said why (no such scene, or a file with errors); name the flag.
  if (!_engine->LoadSceneNow(scene))
    return Fail(2, std::string("chromashot: ") + (_options.scene.empty() ? "the start scene" : "--scene") +
                       ": cannot start in '" + scene + "'");
  return CheckReachableScenes(scene);
}

int Session::CheckReachableScenes(const std::string& start) {
  // The start scene opens the game scene, and the game scene's debug button the debug
  // scene: one of them that cannot be built would leave the player on a black screen
  // the moment it is asked for, so it is refused now, with the reason.
  const char* reachable[] = {Loader::kGameScene, GameManager::kDebugScene};
  if (start != kStartScene && start != Loader::kGameScene && start != GameManager::kDebugScene) return -1;
  AssetDatabase* db = _engine->GetSystem<AssetDatabase>();
  if (!db) return -1;
  for (const char* name : reachable) {
    if (db->SceneAvailable(name)) continue;
    const std::string file = std::string("scenes/") + name + ".json";
    const std::string why = db->ProblemsOf(file).empty() ? "there is no " + file + " (or it is not a scene)"
                                                         : file + " has problems (listed above)";
    return Fail(2, "chromashot: the scene '" + std::string(name) + "' that the game opens from '" + start +
                       "' cannot be built: " + why);
  }
  return -1;
}

bool Session::NextFrameIsCaptured() const {
  if (_pendingShots.empty()) return false;
  return _pendingShots.front().time <= ScriptClock() + double(_engine->settings().fixedDeltaTime) + kDueSlack;
}

void Session::CheckCanPlay() {
  const std::string& scene = _engine->activeSceneName();
  std::string why;
  // A scene asked for at run time that could not be loaded: the old one is gone or
  // would never move on, so the run ends, saying which.
  if (_engine->failedSceneLoads() > _failedLoadsSeen) {
    _failedLoadsSeen = _engine->failedSceneLoads();
    why = "the scene '" + _engine->lastFailedScene() + "' could not be loaded (see above)";
  }
  // Once a scene (every load of it, a reload of the game scene for the next level
  // too) has run its first frames (its Awake and Start), look whether it can ever move
  // on; `validate` refuses the data that leads here, but a run is told too.
  if (why.empty()) {
    if (_engine->sceneLoads() != _checkedLoad) {
      _checkedLoad = _engine->sceneLoads();
      _sceneSeenFrame = _engine->frameCount();
      return;
    }
    if (_sceneSeenFrame < 0 || _engine->frameCount() < _sceneSeenFrame + 2) return;
    _sceneSeenFrame = -1;  // once a load
    if (scene == kStartScene && !FindObjectOfType<Loader>(true)) {
      why = std::string("the start scene '") + kStartScene + "' has no Loader: nothing opens the game";
    } else if (FindObjectOfType<GameScene>() && !Index::instance()) {
      // The registry gives every level its gun, default enemy and theme: a game without
      // it would start with nothing to shoot with and idle to a loss.
      why = std::string("the registry ") + Index::StaticTypeName() + ".json cannot be loaded (see above)";
    } else if (const GameScene* game = FindObjectOfType<GameScene>(); game && !game->currentLevel()) {
      const GameManager* gm = GameManager::Existing();
      const size_t listed = gm && gm->config ? gm->config->levels.size() : 0;
      why = "the game scene '" + scene + "' has no level to play (" +
            (listed == 0 ? std::string("the game config lists none")
                         : "none of the game config's " + std::to_string(listed) + " levels can be built; see above") +
            ")";
    }
  }
  if (why.empty()) return;
  Log::Error("chromashot: " + why + "; stopping");
  _stuck = true;
  _failed = true;
}

namespace {
double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Rigid bodies and voxels in the Bullet physics world, and loose voxels shown, this frame.
void Counts(int& bodies, int& voxels) {
  bodies = voxels = 0;
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return;
  const VoxelDebris& debris = world->debris();
  bodies = world->BodyCount() + debris.InBulletCount();
  for (uint8_t a : debris.Alive()) voxels += a;
}
}  // namespace

void Session::Frame(float realDeltaTime) {
  if (!_options.stats) {
    _engine->Frame(realDeltaTime);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuMs();
  _engine->Frame(realDeltaTime);
  const double frameMs = MsSince(start);
  const double cpuEnd = ThreadCpuMs();
  FrameSample f;
  // The render phase hands the frame to the driver; waiting for the driver to finish
  // it gives the drawing's whole cost (llvmpipe draws on the CPU), without the
  // swap's wait for the screen or a screenshot's picture writing.
  const bool drawn = _render && _render->hasDevice() && _render->drawing();
  const double renderMs = drawn ? _render->stats().seconds * 1e3 : 0.0;
  f.simulationMs = std::max(0.0, frameMs - renderMs);
  const double renderCpuMs = drawn ? _render->stats().cpuSeconds * 1e3 : 0.0;
  if (cpuStart >= 0.0 && cpuEnd >= 0.0 && renderCpuMs >= 0.0)
    f.simulationCpuMs = std::max(0.0, cpuEnd - cpuStart - renderCpuMs);
  if (drawn) {
    const auto wait = std::chrono::steady_clock::now();
    const double waitCpuStart = ThreadCpuMs();
    _render->WaitForDrawing();
    f.drawMs = renderMs + MsSince(wait);
    const double waitCpuEnd = ThreadCpuMs();
    if (renderCpuMs >= 0.0 && waitCpuStart >= 0.0 && waitCpuEnd >= 0.0)
      f.drawCpuMs = renderCpuMs + (waitCpuEnd - waitCpuStart);
    f.drawCalls = _render->stats().drawCalls;
    f.triangles = _render->stats().triangles;
    f.overdraw = _render->overdraw();
  }
  Counts(f.physicsBodies, f.looseVoxels);
  _report.Add(f);
}

void Session::AfterFrame() {
  CheckCanPlay();
  const double now = ScriptClock();
  while (!_pendingShots.empty() && _pendingShots.front().time <= now + kDueSlack) {
    const ScreenshotRequest shot = _pendingShots.front();
    _pendingShots.erase(_pendingShots.begin());
    if (!_render || !_render->hasDevice()) {
      Log::Error("screenshot " + shot.path + ": nothing is rendered (no graphics device)");
      _failed = true;
      continue;
    }
    if (!_render->Screenshot(shot.path)) _failed = true;  // the renderer names the path
  }
}

bool Session::ShouldStop() const {
  if (_stuck) return true;
  if (StopSignals::Received() != 0) return true;
  if (_input && _input->quitRequested()) return true;
  // Escape pauses where the scene has a pause screen, and quits where it has none.
  if (_input && _input->GetKeyDown(Key::Escape) && !FindObjectOfType<PauseScreen>()) return true;
  if (_bot && _bot->finished()) return true;
  if (_options.frames >= 0) return _engine->frameCount() >= _options.frames;
  if (_endTime >= 0.0) return ScriptClock() >= _endTime - kDueSlack;
  return false;
}

int Session::Finish() {
  for (const ScreenshotRequest& shot : _pendingShots) {
    Log::Error("screenshot " + shot.path + ": the run ended at " + std::to_string(_engine->unscaledTime()) +
               " s, before its time " + std::to_string(shot.time) + " s");
    _failed = true;
  }
  _pendingShots.clear();
  if (_bot) std::printf("%s\n", PlaytestBot::FormatSummary(_bot->results()).c_str());
  if (_recorder) {
    std::string error;
    if (!_recorder->WriteFile(_options.record, error)) {
      Log::Error("--record: " + error);
      _failed = true;
    }
  }
  if (_audio && _audio->recording()) {
    std::string error;
    if (!_audio->StopRecording(&error)) {
      Log::Error("--audio-out: " + error);
      _failed = true;
    }
  }
  if (!_options.dumpState.empty()) {
    std::string error;
    if (!StateDump::WriteFile(_options.dumpState, &error)) {
      Log::Error("--dump-state: " + error);
      _failed = true;
    }
  }
  if (_options.stats) {
    std::printf("%s\n", _report.Text(_options.headless).c_str());
    std::fflush(stdout);
  }
  // Progress that could not be written was said when it happened; the run must not
  // end as if all were well.
  // Saves of progress and analytics records are told apart: a full disk that only
  // stopped the analytics log has not lost progress.
  const int saves = PrefsStore::WriteFailures(), records = PublisherSdk::Get().WriteFailures();
  if (records > 0) {
    Log::Error("chromashot: " + std::to_string(records) + " analytics record(s) could not be written in this run (see above); " +
               (saves > 0 ? "progress could not all be saved either" : "progress was saved"));
    _failed = true;
  }
  if (saves > 0) {
    Log::Error("chromashot: " + std::to_string(saves) +
               " save(s) could not be written in this run (see above)");
    _failed = true;
  }
  if (const int sig = StopSignals::Received(); sig != 0) {
    // Asked to stop from outside: everything above was written as on a quit, and the
    // status says the run was ended by the signal (unless something also failed).
    Log::Info(std::string("chromashot: stopped by ") + (sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal") +
              " after " + std::to_string(_engine->frameCount()) + " frames");
    return _failed ? 1 : 128 + sig;
  }
  return _failed ? 1 : 0;
}
