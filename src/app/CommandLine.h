// The command line of `chromashot`: what to run and how. Parsing is pure: it never
// touches the file system, so every flag and every mistake can be tested as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The scene the game starts in when --scene is not given.
inline constexpr const char* kStartScene = "Loader";
// The window's size when --size is not given: portrait, as on a phone.
inline constexpr int kDefaultWidth = 720;
inline constexpr int kDefaultHeight = 1280;

struct ScreenshotRequest {
  double time = 0.0;  // seconds of unscaled time
  std::string path;
};

struct AppOptions {
  enum class Command { Play, Validate, BakeNav, LayoutCheck, Help };
  Command command = Command::Play;

  bool headless = false;
  float fixedDt = 0.f;  // 0: not given
  uint64_t seed = 0;
  int64_t frames = -1;   // -1: not given
  double seconds = -1.;  // -1: not given
  std::string scene;     // empty: kStartScene
  int level = -1;        // -1: from saved progress
  std::string saveDir;
  std::string script;
  std::string record;
  std::vector<ScreenshotRequest> screenshots;
  std::string dumpState;
  std::string audioOut;  // WAV file of the mix, written in game time
  bool stats = false;
  bool drawEveryFrame = false;  // headless: draw every frame, not only the captured ones
  int colorSymbols = -1;  // --color-symbols on|off: 1 or 0, stored as a setting; -1: not given
  bool bot = false;     // the playtest bot plays
  bool botIdle = false;  // the bot starts each level and never fires
  int botLevels = 0;    // levels the bot plays before the run ends; 0: no limit
  std::string botSkill = "perfect";  // the bot's skill profile: perfect, regular or novice
  int width = kDefaultWidth, height = kDefaultHeight;
  // --safe-area L,T,R,B: insets in pixels no button or text may enter (a notch, a
  // rounded corner, a system bar); all 0 unless given.
  int safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;
  std::string sheet;  // `chromashot layout-check --sheet FILE`: the contact sheet
  bool verbose = false;
  std::string validateDir;  // `chromashot validate [DIR]` or `bake-nav [DIR]`; empty: the assets folder
};

struct CommandLineResult {
  AppOptions options;
  bool ok = true;
  std::string error;  // "chromashot: ..." when !ok
};

// `args` excludes the program name. Flags take their value as the next argument or
// after '=' (--seed=7).
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
// What --help prints.
std::string HelpText();
