// How a run of the real binary ends when it is asked to from outside, when what it is
// given to read has no end, and when the disk it writes to is full.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunFiles.h"
#include "app/App.h"
#include "platform/core/Engine.h"

namespace {
namespace fs = std::filesystem;



// Runs the game through the shell (for ulimit and traps), output to a file.
struct ShellRun {
  int status = -1;
  std::string output;
};
ShellRun RunShell(const std::string& prefix, const std::string& args, const fs::path& dir) {
  const fs::path out = dir / "output.txt";
  const std::string cmd = "bash -c \"" + prefix + " exec '" + CHROMASHOT_BIN + "' " + args + "\" > '" + out.string() + "' 2>&1";
  const int raw = std::system(cmd.c_str());
  ShellRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.output = ReadFile(out);
  return r;
}

// The files left in a folder, by name.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}
}  // namespace

// A run stopped by SIGTERM or SIGINT finishes as a quit does (the state dump is
// written) and exits with 128 + the signal; one that never would stop by itself is
// the case that matters: --frames far past any run's length.
TEST(RunEnding, StopSignalsEndAnEndlessRunAsAQuitDoes) {
  struct Case {
    int sig;
    int status;
    const char* scene;  // the start scene, or a bot run
  } cases[] = {{SIGTERM, 128 + SIGTERM, "Loader"}, {SIGINT, 128 + SIGINT, "Loader"}, {SIGTERM, 128 + SIGTERM, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + " " + c.scene);
    TempDir tmp;
    const fs::path save = tmp.path / "save", dump = tmp.path / "state.json", out = tmp.path / "output.txt";
    const std::string mode = *c.scene ? std::string("--frames 99999999999 --scene ") + c.scene : "--bot --bot-levels 1000";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string cmd = std::string("exec '") + CHROMASHOT_BIN + "' --headless --fixed-dt 0.02 " + mode +
                              " --save-dir '" + save.string() + "' --dump-state '" + dump.string() + "' > '" +
                              out.string() + "' 2>&1";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Signal once the game is in its frame loop: its game scene has logged its first
    // analytics event.
    const auto start = std::chrono::steady_clock::now();
    auto waited = [&] { return std::chrono::steady_clock::now() - start; };
    while (!fs::exists(save / "analytics.jsonl") && waited() < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(save / "analytics.jsonl")) << ReadFile(out);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(pid, c.sig);
    int raw = 0;
    pid_t done = 0;
    const auto signalled = std::chrono::steady_clock::now();
    while ((done = waitpid(pid, &raw, WNOHANG)) == 0 && std::chrono::steady_clock::now() - signalled < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
      ::kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      FAIL() << "the run did not end on the signal\n" << ReadFile(out);
    }
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by the signal itself, without finishing\n" << ReadFile(out);
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << ReadFile(out);
    EXPECT_NE(ReadFile(dump).find("\"frame\""), std::string::npos) << "the state dump of a quit was not written";
  }
}

// Reading what has no end (a device) stops with the file named, before the run starts.
TEST(RunEnding, AScriptWithoutEndIsRefusedWithItsName) {
  TempDir tmp;
  ShellRun r = RunShell("", "--headless --frames 5 --script /dev/zero --save-dir '" + tmp.path.string() + "'", tmp.path);
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("/dev/zero: goes on past 64 MB"), std::string::npos) << r.output;
}

// The files a run writes as it goes, on a disk that fills up: the run says so, exits 1
// and leaves no partial file (the small ones, such as the state dump, are checked with
// the writer's own fault hook in FilesTest). The disk is made full by a file-size limit of 4 KB (the
// shell ignores SIGXFSZ, so writes past it fail as on a full disk); the empty scene
// writes no save or analytics record, so nothing else fails.
TEST(RunEnding, WritesOnAFullDiskFailTheRunAndLeaveNoFile) {
  struct Case {
    const char* what;
    std::string args;  // {} stands for the file's path
    const char* file;
    const char* message;
  } cases[] = {
      {"screenshot", "--scene Showcase --size 96x96 --screenshot-at 0 {}", "shot.png", "Screenshot"},
      {"audio", "--scene Empty --audio-out {}", "mix.wav", "--audio-out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const fs::path outDir = tmp.path / "out";
    fs::create_directories(outDir);
    std::string args = c.args;
    args.replace(args.find("{}"), 2, "'" + (outDir / c.file).string() + "'");
    const std::string common = "--headless --fixed-dt 0.02 --frames 150 --save-dir '" + (tmp.path / "save").string() + "' ";
    ShellRun free = RunShell("", common + args, tmp.path);
    if (free.output.find("cannot render offscreen") != std::string::npos) continue;  // no EGL here
    ASSERT_EQ(free.status, 0) << free.output;
    const auto bytes = fs::file_size(outDir / c.file);
    fs::remove(outDir / c.file);
    const std::string limit = std::to_string(std::max<uintmax_t>(1, bytes / 2048));  // KB, below the file's size
    ShellRun full = RunShell("trap '' XFSZ; ulimit -f " + limit + ";", common + args, tmp.path);
    EXPECT_EQ(full.status, 1) << full.output;
    EXPECT_NE(full.output.find(c.message), std::string::npos) << full.output;
    EXPECT_NE(full.output.find("failed"), std::string::npos) << full.output;
    EXPECT_TRUE(FilesIn(outDir).empty()) << "left behind: " << FilesIn(outDir).front() << "\n" << full.output;
  }
}

// A scene asked for at run time that cannot be loaded ends the run with a failure and
// the scene's name, instead of leaving the player on what was left of the old one.
TEST(RunEnding, ASceneThatCannotBeLoadedEndsTheRun) {
  TempDir tmp;
  AppOptions o;
  o.headless = true;
  o.seconds = 100;
  o.scene = "Hop";
  o.saveDir = tmp.path.string();
  const int rc = RunApp(o, [&](Engine& engine) {
    engine.RegisterScene("Hop", [&engine] { engine.LoadScene("Nowhere"); });
  });
  EXPECT_EQ(rc, 1);
}

// A window whose game cannot start (a scene that cannot be built) closes with the
// start's own status, not with an abort as the renderer lets go of its GL objects.
TEST(RunEnding, AWindowThatCannotStartClosesCleanly) {
  TempDir tmp;
  const ShellRun r = RunShell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0",
                              "--frames 6 --size 120x200 --scene NoSuchScene --save-dir '" + tmp.path.string() + "'",
                              tmp.path);
  for (const char* noDisplay : {"cannot open a window", "cannot make an OpenGL 3.3 core context"})
    if (r.output.find(noDisplay) != std::string::npos) GTEST_SKIP() << "no GL window on this machine: " << r.output;
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("--scene: cannot start in 'NoSuchScene'"), std::string::npos) << r.output;
}
