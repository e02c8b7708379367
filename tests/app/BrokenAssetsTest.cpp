// Broken data, one shape a case: a copy of the shipped assets with one file broken,
// checked with `validate` and played with the bot. Every shape is refused by validate
// with its file and place, and a run on it either stops with a clear message and a
// non-zero status, or plays to a clear end (the bot's levels all played); never a run
// that sits idle and exits 0, never a crash or a sanitizer report, and a run refused
// at start pays no coins.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RunFiles.h"

namespace {
namespace fs = std::filesystem;

struct Shape {
  const char* name;
  const char* file;  // under assets/
  // What is done to it: "@remove", "@truncate" (the first half is kept), "@all" (the
  // file becomes `to`), or a text whose first occurrence becomes `to`.
  const char* from;
  const char* to;
  const char* problem;  // in validate's output
  const char* play;     // the bot's arguments
  int status;           // of the run
  const char* output;   // in the run's output
};

// Named in the test's output by its name alone.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// A level late in the list is reached by starting at the one before it.
constexpr const char* kLate = "--level 19 --bot-levels 2";
constexpr const char* kFirst = "--bot-levels 1";
constexpr const char* kGameRefused = "the scene 'Game' that the game opens from 'Loader' cannot be built";
constexpr const char* kLateSkipped = "level 21 (GameConfig.json: levels[20] 'levels/Lookout.json') cannot be played";
constexpr const char* kIndexRefused = "the registry Index.json cannot be loaded";

const Shape kShapes[] = {
    // Scenes the game goes on to.
    {"GameSceneNamesAMissingTemplate", "scenes/Game.json", "\"template\": \"templates/feedback/LevelWon.json\"",
     "\"template\": \"templates/feedback/NoSuch.json\"", "scenes/Game.json: /objects/", kFirst, 2, kGameRefused},
    {"GameSceneRemoved", "scenes/Game.json", "@remove", "", "scenes/Game.json: expected the scene 'Game'", kFirst, 2,
     "there is no scenes/Game.json"},
    {"DebugSceneNotJson", "scenes/Debug.json", "@all", "{ not json", "scenes/Debug.json: /: not valid JSON", kFirst, 2,
     "the scene 'Debug' that the game opens"},
    {"StartSceneDataAssetBroken", "variables/PlayerCoins.json", "@truncate", "", "variables/PlayerCoins.json: /: not valid JSON",
     kFirst, 2, "the start scene: cannot start in 'Loader'"},
    // Templates.
    {"HudTemplateTruncated", "templates/hud/HitLabel.json", "@truncate", "", "templates/hud/HitLabel.json: /: not valid JSON",
     kFirst, 2, kGameRefused},
    {"MissileTemplateTruncated", "templates/Missile.json", "@truncate", "", "templates/Missile.json: /: not valid JSON",
     kFirst, 1, kIndexRefused},
    {"RegistryTruncated", "Index.json", "@truncate", "", "Index.json: /: not valid JSON", kFirst, 1, kIndexRefused},
    {"EnemyTemplateTruncated", "characters/Grunt.json", "@truncate", "", "characters/Grunt.json: /: not valid JSON", kFirst, 1,
     kIndexRefused},
    {"WinChannelRemoved", "channels/Win.json", "@remove", "", "unresolved reference: missing file 'channels/Win.json'", kFirst,
     2, kGameRefused},
    {"LayersTruncated", "Layers.json", "@truncate", "", "Layers.json: /: not valid JSON", kFirst, 2, kGameRefused},
    // Levels late in the list: named when reached, and play goes on to the next.
    {"LateLevelNamesAMissingTemplate", "levels/Lookout.json", "\"template\": \"", "\"template\": \"templates/NoSuch",
     "levels/Lookout.json: /children/", kLate, 0, kLateSkipped},
    {"LateLevelRemoved", "levels/Lookout.json", "@remove", "",
     "GameConfig.json: levels[20].asset: expected a level template file, found no 'levels/Lookout.json'", kLate, 0,
     kLateSkipped},
    // Digits put before the authored budget: about a billion missiles, whatever the level had.
    {"LateLevelBudgetPastAnyLevel", "levels/Lookout.json", "\"maxBullets\": ", "\"maxBullets\": 9999999",
     "levels/Lookout.json: /components/0/fields/maxBullets: expected a whole number from -1 to 9999, got 9999999", kLate, 0,
     kLateSkipped},
    {"LateLevelNavigationTruncated", "levels/navmesh/Lookout.json", "@truncate", "",
     "levels/navmesh/Lookout.json: /: not valid JSON", kLate, 0, kLateSkipped},
    {"ConfigEntryNamesAColour", "GameConfig.json", "\"levels/Lookout.json\"", "\"colors/red.json\"",
     "GameConfig.json: levels[20].asset: expected a level template file", kLate, 0,
     "level 21 (GameConfig.json: levels[20] 'colors/red.json') cannot be played"},
    {"NoLevelCanBeBuilt", "GameConfig.json", "@all",
     R"({"type": "GameConfig", "fields": {"levels": [{"asset": "levels/Gone.json"}, {"asset": "levels/AlsoGone.json"}]}})",
     "GameConfig.json: levels[1].asset: expected a level template file, found no 'levels/AlsoGone.json'", kFirst, 1,
     "none of the game config's 2 levels can be built"},
    // Props.
    {"PropPaysTheLargestInt", "props/SupplyCrate.json", "\"coins\": 3", "\"coins\": 2147483647",
     "props/SupplyCrate.json: /components/", kFirst, 0, "bot: 1 levels"},
    {"PropModelTruncated", "propmodels/Barrel.json", "@truncate", "", "propmodels/Barrel.json: /: not valid JSON", kFirst, 0,
     "bot: 1 levels"},
    // Feedback and sounds.
    {"FeedbackTruncated", "templates/feedback/LevelWon.json", "@truncate", "",
     "templates/feedback/LevelWon.json: /: not valid JSON", kFirst, 2, kGameRefused},
    {"UnknownSound", "templates/feedback/MissileFired.json", "\"sound\": \"Shot\"", "\"sound\": \"NoSuchSound\"",
     "templates/feedback/MissileFired.json: /", kFirst, 1, kIndexRefused},
    // Screens.
    {"RefillThatPays", "templates/screens/FailScreen.json", "\"refillBulletsButton\": {",
     "\"_initRefillPrice\": -1000, \"refillBulletsButton\": {",
     "templates/screens/FailScreen.json: /components/0/fields/_initRefillPrice: expected a whole number from 0 to 1000000, got -1000",
     kFirst, 2, kGameRefused},
    {"WinScreenTruncated", "templates/screens/WinScreen.json", "@truncate", "",
     "templates/screens/WinScreen.json: /: not valid JSON", kFirst, 2, kGameRefused},
    // Prices.
    {"PriceThatPays", "UpgradePrices.json", "\"perLevel\": 50", "\"perLevel\": -50",
     "UpgradePrices.json: /fields/stability/perLevel: expected a whole number from 0 to 1000000, got -50", kFirst, 2,
     kGameRefused},
    {"PricesRemoved", "UpgradePrices.json", "@remove", "", "unresolved reference: missing file 'UpgradePrices.json'", kFirst, 2,
     kGameRefused},
    {"UpgradeCapPastAnyLevel", "templates/screens/TitleScreen.json", "\"stabilityButton\": {",
     "\"stabilityMaxLevel\": 100000, \"stabilityButton\": {", "fields/stabilityMaxLevel: expected a whole number from 1 to 100",
     kFirst, 2, kGameRefused},
    // Themes.
    {"LateThemeTruncated", "themes/Snow.json", "@truncate", "", "themes/Snow.json: /: not valid JSON", kLate, 0,
     kLateSkipped},
    {"DefaultThemeTruncated", "themes/Default.json", "@truncate", "", "themes/Default.json: /: not valid JSON", kFirst, 1,
     kIndexRefused},
    // Colours and their symbols.
    {"TwoColoursOneSymbol", "colors/lime.json", "@all",
     R"({"type": "VoxelColor", "fields": {"color": [0.55, 0.95, 0.1, 1], "symbol": "Circle"}})",
     "colors/lime.json and colors/red.json: two colours with one symbol (Circle)", kFirst, 0, "bot: 1 levels"},
    {"ColourTruncated", "colors/red.json", "@truncate", "", "colors/red.json: /: not valid JSON", kFirst, 1, kIndexRefused},
    {"ColourConfigTruncated", "colorconfigs/Mixed.json", "@truncate", "", "colorconfigs/Mixed.json: /: not valid JSON", kFirst,
     0, "bot: 1 levels"},
};


struct Outcome {
  int status = -1;
  bool signalled = false;
  std::string output;
};

Outcome RunIn(const fs::path& dir, const std::string& args) {
  const fs::path out = dir / "output.txt";
  const std::string cmd = "cd '" + dir.string() + "' && '" + CHROMASHOT_BIN + "' " + args + " > '" + out.string() + "' 2>&1";
  const int raw = std::system(cmd.c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.signalled = !WIFEXITED(raw) || r.status > 128;
  r.output = ReadFile(out);
  return r;
}

class BrokenAssets : public ::testing::TestWithParam<Shape> {};
}  // namespace

TEST_P(BrokenAssets, AreRefusedOrPlayToAClearEnd) {
  const Shape& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("cs_broken_" + std::to_string(::getpid()) + "_" + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path assets = dir / "assets";
  fs::copy(fs::path(CHROMASHOT_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  const fs::path file = assets / c.file;
  const std::string from = c.from;
  if (from == "@remove") {
    ASSERT_TRUE(fs::remove(file));
  } else {
    std::string text = ReadFile(file);
    if (from == "@truncate") {
      text.resize(text.size() / 2);
    } else if (from == "@all") {
      text = c.to;
    } else {
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << "the shape no longer fits " << c.file;
      text.replace(at, from.size(), c.to);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  const Outcome v = RunIn(dir, "validate assets");
  EXPECT_EQ(v.status, 1) << v.output;
  EXPECT_NE(v.output.find(c.problem), std::string::npos) << v.output;

  const fs::path save = dir / "save";
  const Outcome p = RunIn(dir, "--headless --fixed-dt 0.05 --seed 1 --bot " + std::string(c.play) + " --save-dir '" +
                               save.string() + "'");
  EXPECT_FALSE(p.signalled) << p.output;
  EXPECT_EQ(p.output.find("runtime error:"), std::string::npos) << p.output;
  EXPECT_EQ(p.output.find("Sanitizer"), std::string::npos) << p.output;
  EXPECT_EQ(p.status, c.status) << p.output;
  EXPECT_NE(p.output.find(c.output), std::string::npos) << p.output;
  if (p.status == 0) {
    // A clean end is the bot's levels played, each to a result.
    const std::string levels = std::string(c.play).find("--bot-levels 2") != std::string::npos ? "2" : "1";
    EXPECT_NE(p.output.find("bot: " + levels + " levels"), std::string::npos) << p.output;
    EXPECT_NE(p.output.find(" lost, 0 timed out"), std::string::npos) << "a level timed out\n" << p.output;
  } else {
    // Refused before or instead of play: no coins reached the save.
    const std::string prefs = ReadFile(save / "prefs.json");
    EXPECT_TRUE(prefs.find("\"PlayerCoins\"") == std::string::npos || prefs.find("\"PlayerCoins\":0") != std::string::npos)
        << prefs;
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BrokenAssets, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });
