// The whole game under load: the playtest bot plays every level in a row, headless,
// from fresh progress, with the frame report on. Prints the bot's lines and the report
// (frames simulated, simulation time a frame, peak bodies, loose voxels and memory).
//
//   bench_game [EXTRA FLAGS...]    e.g. --bot-levels 3, or --seed 2; run from the
//                                  source folder (it reads assets/), on one core:
//                                  taskset -c 2 nice ./build/bench/bench/game/bench_game
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <system_error>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
  // A save folder of its own, so the bot starts at the first level every time.
  std::error_code ec;
  const std::filesystem::path save =
      std::filesystem::temp_directory_path(ec) / ("chromashot-bench-game-" + std::to_string(::getpid()));
  std::filesystem::remove_all(save, ec);
  std::vector<std::string> args = {"--headless", "--fixed-dt", "0.016", "--seed", "1", "--bot", "--bot-levels", "6",
                                   "--stats",    "--save-dir", save.string()};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  const int rc = AppMain(args);
  std::filesystem::remove_all(save, ec);
  return rc;
}
