// How long the game takes to start, run its first frame and exit, headless:
// `chromashot --headless --frames 1`, timed from the spawn to the exit as a shell
// would see it. Prints the median and the best wall-clock time and the process's CPU
// time (user + system, steadier on a loaded machine) over the runs.
//
//   bench_startup [--runs N] [PROGRAM...]   run from the source folder (it reads
//                                           assets/); N runs each (default 30)
//
// Several programs (say, an older build next to this one) are run in turn, run by
// run, so a change in the machine's load falls on all of them alike.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {
struct Run {
  double wallMs = 0, cpuMs = 0;
  int status = -1;
};

Run Spawn(const std::string& program, const std::string& saveDir) {
  std::vector<std::string> args = {program, "--headless", "--frames", "1", "--save-dir", saveDir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  Run r;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ) == 0) {
    rusage use{};
    int status = 0;
    if (wait4(pid, &status, 0, &use) == pid) {
      r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      r.cpuMs = (double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                 double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-3);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 30;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--help") {
      std::printf("usage: bench_startup [--runs N] [PROGRAM...]\n");
      return 0;
    } else {
      programs.push_back(a);
    }
  }
  if (programs.empty()) programs.push_back(CHROMASHOT_PROGRAM);
  if (!std::filesystem::is_directory("assets")) {
    std::fprintf(stderr, "bench_startup: run it from the source folder (no assets/ here)\n");
    return 2;
  }
  std::error_code ec;
  const std::filesystem::path save =
      std::filesystem::temp_directory_path(ec) / ("chromashot-bench-startup-" + std::to_string(::getpid()));
  std::filesystem::create_directories(save, ec);

  std::vector<std::vector<Run>> results(programs.size());
  int failed = 0;
  for (int r = 0; r < runs; ++r)
    for (size_t p = 0; p < programs.size(); ++p) {
      results[p].push_back(Spawn(programs[p], save.string()));
      if (results[p].back().status != 0) ++failed;
    }
  std::filesystem::remove_all(save, ec);

  std::printf("start, first frame, exit (--headless --frames 1), %d runs each, ms\n", runs);
  for (size_t p = 0; p < programs.size(); ++p) {
    std::vector<double> wall, cpu;
    for (const Run& r : results[p]) {
      wall.push_back(r.wallMs);
      cpu.push_back(r.cpuMs);
    }
    std::printf("%s\n  wall: median %.1f  best %.1f   cpu: median %.1f  best %.1f\n", programs[p].c_str(),
                Median(wall), *std::min_element(wall.begin(), wall.end()), Median(cpu),
                *std::min_element(cpu.begin(), cpu.end()));
  }
  if (failed) std::fprintf(stderr, "bench_startup: %d runs did not exit with status 0\n", failed);
  return failed ? 1 : 0;
}
