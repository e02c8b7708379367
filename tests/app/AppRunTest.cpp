// The app end to end: the real binary's exit codes, and a scripted session on a scene
// with a collider, recorded and replayed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "RunFiles.h"
#include "app/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateDump.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/services/AppInfo.h"
#include "platform/services/PrefsStore.h"

namespace {
namespace fs = std::filesystem;


// Binary mode keeps the bytes exactly as given, which the damaged tile test relies on. An existing
// file is replaced whole, and the parent folder has to exist already. The temporary stream closes
// at the end of the statement, so a binary started next reads the complete text.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }


// A status of -1 stands for a run with no exit code of its own. It matches no expected status in
// these tests.
struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr
};

// Runs the binary through the shell and waits for it to end. `env` is pasted in front of the
// command, so it can hold variable assignments or a `cd ... &&`. `args` goes in as shell text, so
// callers put their own single quotes around paths. Each call in the same `dir` overwrites
// output.txt. The redirection is resolved after a `cd` in `env`, so `dir` should then be an
// absolute path.
RunResult RunBinary(const std::string& args, const fs::path& dir, const std::string& env = "") {
  const fs::path out = dir / "output.txt";
  const std::string cmd = env + " " + std::string(CHROMASHOT_BIN) + " " + args + " > '" + out.string() + "' 2>&1";
  const int raw = std::system(cmd.c_str());
  RunResult r;
  // std::system returns a wait status, not the exit code: an exit with 2 has to be unpacked by
  // WEXITSTATUS. A crash shows up as -1, or as the shell's code of 128 plus the signal number, so
  // it cannot pass for the 0, 1 or 2 that the tests expect.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.output = ReadFile(out);
  return r;
}
}  // namespace

// Status 2 goes with command lines that cannot be carried out: an unknown option, a missing scene
// or script, an output path that cannot be written. A row with an empty `output` checks the status
// alone, because an empty string is found at position 0 of any text.
TEST(AppBinary, ExitStatusesOfPlainRuns) {
  TempDir tmp;
  const std::string save = " --save-dir '" + (tmp.path / "save").string() + "'";
  struct Case {
    std::string args;
    int status;
    const char* output;  // a part of what it prints
  } cases[] = {
      {"--headless --frames 10" + save, 0, ""},
      {"--bogus", 2, "chromashot: unknown option '--bogus'"},
      {"--headless --frames 2 --scene NoSuchScene" + save, 2, "no scene named 'NoSuchScene'"},
      {"--headless --script '" + (tmp.path / "missing.txt").string() + "'" + save, 2, "missing.txt: cannot open the script file"},
      {"--help", 0, "--screenshot-at S FILE"},
      {"--headless --frames 2 --audio-out '" + (tmp.path / "no-dir" / "mix.wav").string() + "'" + save, 2,
       "chromashot: --audio-out: cannot write"},
      {"validate '" + (tmp.path / "nothing-here").string() + "'", 2, ""},
      // Values that would make a run hang.
      {"--headless --fixed-dt 1e-30" + save, 2, "--fixed-dt: expected a frame time in seconds, from 0.0001 to 0.333"},
      {"--headless --script '" + tmp.path.string() + "'" + save, 2, "is a folder, expected a script file"},
  };
  // The checks are EXPECTs and print the arguments, so one failing row does not hide the ones
  // after it.
  for (const Case& c : cases) {
    RunResult r = RunBinary(c.args, tmp.path);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.output), std::string::npos) << c.args << "\n" << r.output;
  }
}

// The saved level index read and written around one won level of the bot.
struct SaveCase {
  const char* what;
  int savedLevel;          // -1: no save yet
  bool folderForTheSave;   // a folder stands where prefs.json should be
  std::string args;
  int status;
  const char* output;
  int levelAfter;          // -1: not checked
};

// Reads the save in the test's own process, after the binary has written it. The store is unloaded
// before the read so that values held from an earlier use are not taken for the file's, and again
// afterwards so that nothing carries over to the next case. The result is -1 when there is no
// stored index.
int StoredLevel(const fs::path& dir) {
  Application::SetPersistentDataPath(dir.string());
  PrefsStore::Unload();
  const int level = PrefsStore::GetInt("LevelIndex", -1);
  PrefsStore::Unload();
  Application::SetPersistentDataPath("");
  return level;
}

// The first row plays level 0 with 50 saved and expects 50 afterwards, so a level chosen by hand
// does not move the progress. The second starts at 2147483647, where adding one for the won level
// would overflow an int, and expects the same number back. In the third the save cannot be
// written, and the run has to end with 1.
TEST(AppBinary, SavedProgressAroundAWonLevel) {
  const SaveCase cases[] = {
      {"a chosen level keeps the saved index", 50, false, "--level 0", 0, "level 0: won", 50},
      {"an index at the largest integer stays there", 2147483647, false, "", 0, "level 2147483647: won", 2147483647},
      {"a folder where the save should be fails the run", -1, true, "", 1, "a folder stands where the save file should be", -1},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const fs::path save = tmp.path / "save";
    fs::create_directories(save);
    // The child process sees only what is on disk, so the index has to be flushed before the run
    // starts. Without the file the case would test a fresh save instead, hence the ASSERT on
    // Flush.
    if (c.savedLevel >= 0) {
      Application::SetPersistentDataPath(save.string());
      PrefsStore::Unload();
      PrefsStore::SetInt("LevelIndex", c.savedLevel);
      ASSERT_TRUE(PrefsStore::Flush());
      PrefsStore::Unload();
      Application::SetPersistentDataPath("");
    }
    // A folder cannot be opened for writing as a file, so this makes the save fail whatever rights
    // the user running the tests has.
    if (c.folderForTheSave) fs::create_directories(save / "prefs.json");
    // The fixed frame time ties the bot's level to game time, not to the speed of the machine. The
    // case's own arguments come last.
    RunResult r = RunBinary("--headless --fixed-dt 0.033 --bot-levels 1 --save-dir '" + save.string() + "' " + c.args,
                            tmp.path);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
    // "runtime error" is the phrase the undefined behaviour sanitizer prints. By default it
    // reports and carries on, so an overflow could leave the exit status at 0 and show only in the
    // text.
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    if (c.levelAfter >= 0) {
      EXPECT_EQ(StoredLevel(save), c.levelAfter);
    }
  }
}

// Data that `validate` used to accept but that leaves the game on one screen for ever:
// refused by validate with file and place, and a run on it stops with a reason.
TEST(AppBinary, DataThatWouldLeaveTheGameIdleIsRefused) {
  struct Case {
    const char* file;
    std::string text;
    const char* problem;  // in validate's list
    // 2 when the first scene cannot start at all, 1 when it starts but nothing in it would open
    // the game, as in the last row, which has no Loader.
    int playStatus;
    const char* playOutput;
  } cases[] = {
      // The scenes that name the refused config are refused with it: the game cannot start.
      {"GameConfig.json", R"({"type": "GameConfig", "fields": {"levels": []}})",
       "GameConfig.json: /fields/levels: expected at least one level template", 2, "cannot start in 'Loader'"},
      {"GameConfig.json", R"({"type": "GameConfig"})", "GameConfig.json: /fields/levels: expected at least one level template",
       2, "cannot start in 'Loader'"},
      {"scenes/Loader.json",
       R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}, {"name": "Loader", "components": [{"type": "Loader"}]}]})",
       "config: expected the game config", 2, "cannot start in 'Loader'"},
      {"scenes/Loader.json",
       R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager", "fields": {"config": {"asset": "GameConfig.json"}}}]}]})",
       "scenes/Loader.json: expected an object with a Loader", 1, "has no Loader: nothing opens the game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.text);
    TempDir tmp;
    const fs::path assets = tmp.path / "assets";
    // Every case gets a fresh copy of the shipped assets, so the only problem in the folder is the
    // one the case writes, and the source tree stays untouched.
    fs::copy(fs::path(CHROMASHOT_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    WriteFile(assets / c.file, c.text);
    RunResult v = RunBinary("validate '" + assets.string() + "'", tmp.path);
    // Here 1 means that the folder was read and problems were found. A folder that does not exist
    // gives 2, as the plain runs above check.
    EXPECT_EQ(v.status, 1) << v.output;
    EXPECT_NE(v.output.find(c.problem), std::string::npos) << v.output;
    // The game reads ./assets when there is one.
    RunResult p = RunBinary("--headless --fixed-dt 0.05 --bot-levels 1 --save-dir '" + (tmp.path / "save").string() + "'",
                            tmp.path, "cd '" + tmp.path.string() + "' &&");
    EXPECT_EQ(p.status, c.playStatus) << p.output;
    EXPECT_NE(p.output.find(c.playOutput), std::string::npos) << p.output;
  }
}

// The rule is checked in both directions: the first row gives two colours the symbol Circle, the
// second gives one colour both Circle and Star. The second also puts its file under levels/paint,
// so the comparison has to reach across folders.
TEST(AppBinary, ValidateGivesEveryColourASymbolOfItsOwn) {
  struct Case {
    const char* file;
    const char* text;
    const char* problem;
  } cases[] = {
      {"colors/lime.json", R"({"type": "VoxelColor", "fields": {"color": [0.55, 0.95, 0.1, 1], "symbol": "Circle"}})",
       "colors/lime.json and colors/red.json: two colours with one symbol (Circle)"},
      {"levels/paint/Red.json", R"({"type": "VoxelColor", "fields": {"color": [0.9, 0.12, 0.12, 1], "symbol": "Star"}})",
       "colors/red.json and levels/paint/Red.json: the same colour with two symbols (Circle, Star)"},
  };
  TempDir tmp;
  const fs::path assets = tmp.path / "assets";
  fs::copy(fs::path(CHROMASHOT_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  // The untouched copy has to pass first. Otherwise a status of 1 below could come from the
  // shipped data and not from the file under test.
  RunResult shipped = RunBinary("validate '" + assets.string() + "'", tmp.path);
  EXPECT_EQ(shipped.status, 0) << shipped.output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Empty text is taken to mean that the file was not there before the case. The loop's end then
    // removes it, since writing it back would leave an empty JSON file. The restoring matters
    // because all cases share one copy of the assets.
    const std::string before = ReadFile(assets / c.file);
    WriteFile(assets / c.file, c.text);
    RunResult v = RunBinary("validate '" + assets.string() + "'", tmp.path);
    EXPECT_EQ(v.status, 1) << v.output;
    EXPECT_NE(v.output.find(c.problem), std::string::npos) << v.output;
    if (before.empty())
      fs::remove(assets / c.file);
    else
      WriteFile(assets / c.file, before);
  }
}

// A level's baked navigation mesh goes stale only with what it is built from: validate
// lets a new budget pass, names the level whose scenery moved and the command that
// mends it, and after `bake-nav` the folder holds exactly the tiles the levels use.
TEST(AppBinary, ValidateSaysWhichLevelToBakeAgain) {
  TempDir tmp;
  const fs::path assets = tmp.path / "assets";
  fs::copy(fs::path(CHROMASHOT_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  const fs::path level = assets / "levels" / "Orchard.json";
  std::string text = ReadFile(level);
  // Changes the first `from` that follows `marker`, so a short text such as "14" is replaced in
  // the right field and not at its first place in the file. A missing marker fails as well: find
  // then starts at npos and returns npos. Only `text` in memory changes; the caller writes it out,
  // and the edits add up, so the moved rock is written together with the budget of 15.
  auto replaceAfter = [&text](const std::string& marker, const std::string& from, const std::string& to) {
    const size_t at = text.find(from, text.find(marker));
    ASSERT_NE(at, std::string::npos) << marker << " " << from;
    text.replace(at, from.size(), to);
  };
  // Collects file names only. A set is sorted, so two listings compare equal whatever order the
  // directory is read in.
  const auto baked = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(assets / "navmesh" / "baked")) names.insert(e.path().filename().string());
    return names;
  };
  const std::set<std::string> shipped = baked();

  replaceAfter("\"maxBullets\"", "14", "15");
  WriteFile(level, text);
  RunResult budget = RunBinary("validate '" + assets.string() + "'", tmp.path);
  // The mesh does not depend on the missile budget, so the tile on disk still fits the changed
  // level.
  EXPECT_EQ(budget.status, 0) << budget.output;

  replaceAfter("\"RockLarge1\"", "-8", "-9");  // a rock, an obstacle, a unit to the side
  WriteFile(level, text);
  RunResult moved = RunBinary("validate '" + assets.string() + "'", tmp.path);
  EXPECT_EQ(moved.status, 1) << moved.output;
  EXPECT_NE(moved.output.find("levels/Orchard.json: its navigation mesh is not baked"), std::string::npos)
      << moved.output;
  EXPECT_NE(moved.output.find("run `chromashot bake-nav`"), std::string::npos) << moved.output;
  // The moved rock calls for a different tile, so the old one is no longer used by the level and
  // is reported in the same run.
  EXPECT_NE(moved.output.find("left by an earlier bake"), std::string::npos) << moved.output;  // the old tile

  RunResult bake = RunBinary("bake-nav '" + assets.string() + "'", tmp.path);
  EXPECT_EQ(bake.status, 0) << bake.output;
  EXPECT_NE(bake.output.find("levels/Orchard.json: navmesh/baked/"), std::string::npos) << bake.output;
  EXPECT_NE(bake.output.find("removed"), std::string::npos) << bake.output;
  EXPECT_NE(bake.output.find("levels/Village.json: navmesh/baked/"), std::string::npos) << bake.output;
  const std::set<std::string> after = baked();
  // Equal sizes with different names mean that the bake added a tile for the changed level and
  // removed the outdated one. Had it only added, the size would have grown by one.
  EXPECT_EQ(after.size(), shipped.size());
  EXPECT_NE(after, shipped);
  RunResult mended = RunBinary("validate '" + assets.string() + "'", tmp.path);
  EXPECT_EQ(mended.status, 0) << mended.output;

  // A damaged tile is named with what is wrong with it.
  const fs::path some = assets / "navmesh" / "baked" / *after.begin();
  std::string bytes = ReadFile(some);
  // XOR with a value other than zero is certain to change the byte: 0x00 becomes 0x5a, for
  // example. The file keeps its length, so the damage has to be found from the content.
  bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
  WriteFile(some, bytes);
  RunResult damaged = RunBinary("validate '" + assets.string() + "'", tmp.path);
  EXPECT_EQ(damaged.status, 1) << damaged.output;
  // The tile is simply the first by name, so the check stops at "levels/" and does not say which
  // level it belongs to.
  EXPECT_NE(damaged.output.find("navmesh/baked/" + *after.begin() + " (the navigation mesh of levels/"),
            std::string::npos) << damaged.output;
  EXPECT_NE(damaged.output.find("checksum"), std::string::npos) << damaged.output;
}

// --stats prints the frame report at exit. A headless run draws only what it captures,
// and says so; with --draw-every-frame every frame is drawn and timed (wall clock and
// CPU time), with its draw calls, triangles and overdraw.
TEST(AppBinary, TheFrameReportTimesEveryDrawnFrame) {
  TempDir tmp;
  const std::string save = " --save-dir '" + (tmp.path / "save").string() + "'";
  // No screenshot is asked for here, so all 30 frames are simulated and none is drawn.
  RunResult plain = RunBinary("--headless --frames 30 --stats" + save, tmp.path);
  EXPECT_EQ(plain.status, 0) << plain.output;
  for (const char* line : {"stats: 30 frames simulated", "stats: simulation cpu ms a frame (slowest: frame ",
                           "stats: draw ms a drawn frame (0 drawn)", "--draw-every-frame draws them all"})
    EXPECT_NE(plain.output.find(line), std::string::npos) << line << "\n" << plain.output;
  RunResult drawn = RunBinary("--headless --frames 30 --stats --draw-every-frame --size 180x320" + save, tmp.path);
  // Drawing needs an offscreen context, which a build machine may lack. Only that message together
  // with status 1 skips the test; other failures go on to the checks below.
  if (drawn.status == 1 && drawn.output.find("cannot render offscreen") != std::string::npos)
    GTEST_SKIP() << "no offscreen rendering here";
  EXPECT_EQ(drawn.status, 0) << drawn.output;
  for (const char* line : {"stats: draw ms a drawn frame (30 drawn)", "stats: draw cpu ms a drawn frame (this thread): mean",
                           "stats: draw calls a drawn frame: mean",
                           "stats: triangles a drawn frame: mean"})
    EXPECT_NE(drawn.output.find(line), std::string::npos) << line << "\n" << drawn.output;
  // Every pixel is written at least once (the sky, the ground), a few several times.
  const size_t at = drawn.output.find("overdraw (fragments drawn / pixels) a drawn frame: mean ");
  ASSERT_NE(at, std::string::npos) << drawn.output;
  // 56 is the length of the searched text, so atof starts at the number right after "mean ". The
  // two have to change together. If no number follows, atof gives 0 and the lower bound fails.
  const double overdraw = std::atof(drawn.output.c_str() + at + 56);
  // At 180x320 a frame has 57600 pixels, so the bounds allow from 54720 up to just under 576000
  // fragments for an average frame.
  EXPECT_GE(overdraw, 0.95);
  EXPECT_LT(overdraw, 10.0);
}

TEST(AppBinary, MalformedScriptNamesFileAndLine) {
  TempDir tmp;
  const fs::path script = tmp.path / "bad.txt";
  // The first line is valid and the second is not, so the expected ":2:" shows that lines are
  // counted from 1 and that the right one is named.
  WriteFile(script, "0.1 press 10 10\n0.2 drag 20 20\n");
  RunResult r = RunBinary("--headless --frames 5 --save-dir '" + tmp.path.string() + "' --script '" + script.string() + "'", tmp.path);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find(script.string() + ":2: expected 'press', 'move', 'release' or 'key', got 'drag'"), std::string::npos)
      << r.output;
}

TEST(AppBinary, HeadlessScreenshotIsWrittenAndALateOneIsAFailure) {
  TempDir tmp;
  const fs::path shot = tmp.path / "shot.png", late = tmp.path / "late.png";
  const std::string common = "--headless --size 64x96 --frames 12 --save-dir '" + tmp.path.string() + "'";
  RunResult ok = RunBinary(common + " --screenshot-at 0.1 '" + shot.string() + "'", tmp.path);
  // The skip comes before the status check, because a machine without offscreen rendering fails
  // this run for a reason that has nothing to do with screenshots.
  if (ok.output.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << "no EGL here: " << ok.output;
  EXPECT_EQ(ok.status, 0) << ok.output;
  ASSERT_TRUE(fs::exists(shot)) << ok.output;
  // A PNG file starts with one byte that is not text, followed by the letters "PNG", so the
  // comparison begins at index 1.
  EXPECT_EQ(ReadFile(shot).substr(1, 3), "PNG");

  // Twelve frames cannot reach 5 s: even at 0.333 s, the longest frame time that --fixed-dt
  // accepts, they make 3.996 s.
  RunResult bad = RunBinary(common + " --screenshot-at 5 '" + late.string() + "'", tmp.path);
  EXPECT_EQ(bad.status, 1) << "a screenshot the run never reached is a failure\n" << bad.output;
  EXPECT_NE(bad.output.find("late.png: the run ended"), std::string::npos) << bad.output;
  EXPECT_FALSE(fs::exists(late));
}

TEST(AppBinary, WindowedRunOnTheOffscreenVideoDriver) {
  TempDir tmp;
  const fs::path shot = tmp.path / "window.png";
  // Mesa's GL driver, loaded and unloaded by SDL, leaves one allocation behind that
  // the leak checker cannot name; it is not ours, so leak checking is off for this run.
  const fs::path mix = tmp.path / "window.wav";
  // Six frames of 0.02 s make 0.12 s of game time, and the size of the recorded mix is checked
  // against exactly that. The environment replaces the real display and sound device, so neither
  // is needed.
  RunResult r = RunBinary("--frames 6 --fixed-dt 0.02 --size 120x200 --save-dir '" + tmp.path.string() +
                              "' --screenshot-at 0 '" + shot.string() + "' --audio-out '" + mix.string() + "'",
                          tmp.path, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
  for (const char* noDisplay : {"cannot open a window", "cannot make an OpenGL 3.3 core context"})
    if (r.output.find(noDisplay) != std::string::npos) GTEST_SKIP() << "no GL window on this machine: " << r.output;
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(shot)) << r.output;
  // A window records its mix in game time as a headless run does: 6 frames of 20 ms.
  EXPECT_EQ(fs::file_size(mix), 44u + 2u * 6u * 882u) << r.output;
}

namespace {
// Counts the pointer moments its object receives and shows them in the state dump.
class PressProbe : public Behaviour {
  CS_OBJECT(PressProbe)
 public:
  // The counts show that a press or release arrived once and not twice. The positions are those of
  // the latest release.
  int downs = 0, ups = 0;
  Vec2 upPosition{0.f}, pressPosition{0.f};
  void OnPointerDown(const PointerEventData&) override { ++downs; }
  void OnPointerUp(const PointerEventData& e) override {
    ++ups;
    upPosition = e.position;
    pressPosition = e.pressPosition;
  }
};

// Not owned: the scene creates the component, and the dump section reads it through this pointer.
// It is set to null between runs so that a dump cannot show the probe of an earlier run.
PressProbe* g_probe = nullptr;

// Passed to RunApp as its setup step. The scene's objects are made only when the scene is opened,
// while the dump section is added at once, so the section has to cope with a probe that does not
// exist yet. Whoever uses this removes the section "probe" afterwards.
void RegisterPressScene(Engine& engine) {
  engine.RegisterScene("PressTest", [] {
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vec3(0, 0, -10));  // looking along +Z at the box
    GameObject* box = GameObject::Create("Button");
    // A box two units wide at the origin, straight ahead of the camera, so a press in the middle
    // of the view hits it.
    box->AddComponent<BoxCollider>()->size = Vec3(2.f);
    g_probe = box->AddComponent<PressProbe>();
  });
  StateDump::AddSection("probe", [] {
    DumpValue v = DumpValue::MakeObject();
    if (!g_probe) return v;
    v.Set("downs", g_probe->downs).Set("ups", g_probe->ups);
    v.Set("upPosition", DumpValue::MakeArray().Push(g_probe->upPosition.x).Push(g_probe->upPosition.y));
    v.Set("pressPosition", DumpValue::MakeArray().Push(g_probe->pressPosition.x).Push(g_probe->pressPosition.y));
    return v;
  });
}
}  // namespace

TEST(AppSession, EscapeQuitsWithSuccessAndTheDumpIsStillWritten) {
  TempDir tmp;
  AppOptions o;
  o.headless = true;
  // Far longer than the one frame expected, so an early end can only come from the key and not
  // from the time limit.
  o.seconds = 100;
  o.saveDir = tmp.path.string();
  o.dumpState = (tmp.path / "dump.json").string();
  // Stays at -1 if the dump is never made, which the check on 1 would then report.
  int framesRun = -1;
  const int rc = RunApp(o, [&](Engine& engine) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = Key::Escape;
    // Pushed during setup, before the first frame, so that frame already sees the key and is the
    // last one.
    engine.GetSystem<InputSystem>()->Push(e);
    StateDump::AddSection("probe", [&] {
      framesRun = int(Engine::Current().frameCount());
      return DumpValue();
    });
  });
  // The section's lambda holds a reference to `framesRun`, a local of this test, so it must not
  // stay registered after the test returns.
  StateDump::RemoveSection("probe");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(framesRun, 1);
  const std::string dump = ReadFile(o.dumpState);
  EXPECT_NE(dump.find("\"scene\": \"Loader\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"frame\": 1"), std::string::npos) << dump;
}

TEST(AppSession, ScriptedDragOnAColliderRecordsAndReplaysToTheSameState) {
  TempDir tmp;
  // Press on the box in the middle of the 720x1280 view, drag off it, release far away.
  const std::string script =
      "0.5 press 360 640\n"
      "0.516667 move 400 700\n"
      "0.55 move 600 1000\n"
      "1 release\n";
  // The times are multiples of 1/60 s: 30/60, 31/60, 33/60 and 60/60. That puts each event on a
  // frame time, which the word for word comparison with the recording needs. The release has no
  // position of its own and takes that of the last move, 600 1000.
  WriteFile(tmp.path / "script.txt", script);

  AppOptions o;
  o.headless = true;
  o.scene = "PressTest";
  // Leaves half a second after the release at 1 s, so the whole script is played before the dump.
  o.seconds = 1.5;
  o.saveDir = (tmp.path / "save").string();
  o.script = (tmp.path / "script.txt").string();
  o.record = (tmp.path / "recorded.txt").string();
  o.dumpState = (tmp.path / "first.json").string();
  ASSERT_EQ(RunApp(o, RegisterPressScene), 0);
  const std::string first = ReadFile(o.dumpState);
  EXPECT_NE(first.find("\"downs\": 1"), std::string::npos) << first;
  EXPECT_NE(first.find("\"ups\": 1"), std::string::npos) << first;
  // The release reached the box although the pointer had left it.
  EXPECT_NE(first.find("\"upPosition\": [\n      600,\n      1000\n    ]"), std::string::npos) << first;
  EXPECT_NE(first.find("\"pressPosition\": [\n      360,\n      640\n    ]"), std::string::npos) << first;
  EXPECT_EQ(ReadFile(o.record), script) << "events on frame times record as they were written";

  AppOptions replay = o;
  replay.script = o.record;
  // The replay reads the recording, so it must not record to that same file as well.
  replay.record.clear();
  replay.dumpState = (tmp.path / "second.json").string();
  g_probe = nullptr;
  ASSERT_EQ(RunApp(replay, RegisterPressScene), 0);
  // The whole dump is compared as text, not just the probe's part, so any value that differs
  // between the two runs fails here.
  EXPECT_EQ(ReadFile(replay.dumpState), first);

  StateDump::RemoveSection("probe");
  g_probe = nullptr;
}
