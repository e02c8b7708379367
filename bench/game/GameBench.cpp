// The whole game under load: the playtest bot plays every level of the game config
// (assets/GameConfig.json) in a row, headless, from fresh progress, with the frame
// report on. Prints the bot's lines and the report (frames simulated, simulation time
// a frame, peak bodies, loose voxels and memory).
//
//   bench_game [EXTRA FLAGS...]    e.g. --bot-levels 3, or --seed 2; run from the
//                                  source folder (it reads assets/), on one core:
//                                  taskset -c 2 nice ./build/bench/bench/game/bench_game
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"

namespace {
// The number of levels the game config lists; 0, said on stderr, when it cannot be read.
size_t LevelsInConfig(const std::string& path) {
  std::ifstream in(path);
  const nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
  if (config.is_discarded()) {
    std::fprintf(stderr, "bench_game: %s: cannot read it as JSON (run from the source folder)\n", path.c_str());
    return 0;
  }
  const auto fields = config.find("fields");
  if (fields == config.end() || !fields->is_object() || !fields->contains("levels") ||
      !(*fields)["levels"].is_array()) {
    std::fprintf(stderr, "bench_game: %s: /fields/levels: expected the list of levels\n", path.c_str());
    return 0;
  }
  return (*fields)["levels"].size();
}
}  // namespace

int main(int argc, char** argv) {
  const size_t levels = LevelsInConfig("assets/GameConfig.json");
  if (levels == 0) return 2;
  // A save folder of its own, so the bot starts at the first level every time.
  std::error_code ec;
  const std::filesystem::path save =
      std::filesystem::temp_directory_path(ec) / ("chromashot-bench-game-" + std::to_string(::getpid()));
  std::filesystem::remove_all(save, ec);
  std::vector<std::string> args = {"--headless", "--fixed-dt", "0.016", "--seed", "1", "--bot",
                                   "--bot-levels", std::to_string(levels), "--stats", "--save-dir", save.string()};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  const int rc = AppMain(args);
  std::filesystem::remove_all(save, ec);
  return rc;
}
