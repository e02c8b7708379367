// The validator refuses a level whose colours a player could not tell apart: small
// level folders on disk, checked the way `chromashot validate` checks the game's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/AllTypes.h"
#include "flow/LevelColorCheck.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Validate.h"
#include "TempFolder.h"

namespace {
namespace fs = std::filesystem;

struct Folder : TempFolder {
  explicit Folder(const std::map<std::string, std::string>& files) : TempFolder("levelcolors", files) {}
};

std::string Paint(const char* rgb) {
  // Every colour file names its symbol; these checks look at the colours alone.
  return std::string(R"({"type": "VoxelColor", "fields": {"color": [)") + rgb + R"(, 1], "symbol": "Circle"}})";
}

// Head and torso in one colour, the rest in another; `torso` sets the torso apart.
std::string Config(const char* top, const char* rest, const char* torso = nullptr) {
  std::string s = R"({"type": "VoxelCharacterColorConfig", "fields": {)";
  const char* parts[] = {"head",         "torso",        "armUpperLeft", "armUpperRight", "armLowerLeft",
                         "armLowerRight", "legUpperLeft", "legUpperRight", "legLowerLeft",  "legLowerRight"};
  for (int i = 0; i < 10; ++i)
    s += std::string(i ? ", " : "") + "\"" + parts[i] + "\": {\"asset\": \"paint/" + (i == 1 && torso ? torso : i < 2 ? top : rest) + ".json\"}";
  return s + "}}";
}

std::string Enemy(const char* name, const char* config) {
  return std::string(R"({"name": ")") + name +
         R"(", "components": [{"type": "VoxelColorCharacter", "fields": {"colorConfig": {"asset": "configs/)" +
         config + R"(.json"}}}]})";
}

// A level of two segments, the second one hidden at the start.
std::string Level(const std::string& first, const std::string& second, const char* forceColors = "[]") {
  return std::string(R"({"name": "L", "components": [{"type": "Level", "fields": {"forceColors": )") + forceColors +
         R"(, "levelSegments": [{"ref": "Segment0"}, {"ref": "Segment1"}]}}], "children": [
           {"name": "Segment0", "children": [)" + first + R"(]},
           {"name": "Segment1", "active": false, "children": [)" + second + "]}]}";
}

TEST(LevelColors, ColoursOfALevelMustBeFarApartOrEqual) {
  RegisterAllTypes();
  const std::map<std::string, std::string> paints = {
      {"paint/Green.json", Paint("0.15, 0.75, 0.2")},
      {"paint/GreenCopy.json", Paint("0.15, 0.75, 0.2")},     // the same colour in a second file
      {"paint/GreenLighter.json", Paint("0.15, 0.78, 0.2")},  // 4.2 from Green: matches neither missile
      {"paint/Red.json", Paint("0.9, 0.12, 0.12")},
      {"paint/Blue.json", Paint("0.12, 0.35, 0.95")},
      {"paint/Purple.json", Paint("0.58, 0.22, 0.85")},  // 29.5 from Blue: the closest pair we allow
      {"configs/GreenRed.json", Config("Green", "Red")},
      {"configs/GreenCopyBlue.json", Config("GreenCopy", "Blue")},
      {"configs/LighterBlue.json", Config("GreenLighter", "Blue")},
      {"configs/RedPurple.json", Config("Red", "Purple")},
  };
  struct Case {
    const char* what;
    std::string level;
    std::vector<std::string> lines;  // each expected in the output; empty: no problem
  };
  const Case cases[] = {
      {"distinct colours", Level(Enemy("A", "GreenRed"), Enemy("B", "RedPurple")), {}},
      {"the same colour from two files", Level(Enemy("A", "GreenRed"), Enemy("B", "GreenCopyBlue")), {}},
      {"blue and purple", Level(Enemy("A", "GreenCopyBlue"), Enemy("B", "RedPurple")), {}},
      {"two greens on enemies of two segments",
       Level(Enemy("A", "GreenRed"), Enemy("B", "LighterBlue")),
       {"levels/L.json: Segment0/A Head (0.15, 0.75, 0.20) and Segment1/B Head (0.15, 0.78, 0.20) are 4.2 apart",
        "at least 20 apart"}},
      {"a forced missile colour near a painted one",
       Level(Enemy("A", "GreenRed"), Enemy("B", "RedPurple"), "[[0.9, 0.12, 0.12, 1], [0.9, 0.2, 0.12, 1]]"),
       {"levels/L.json: Segment0/A ArmUpperLeft (0.90, 0.12, 0.12) and forceColors[1] (0.90, 0.20, 0.12) are"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> files = paints;
    files["levels/L.json"] = c.level;
    Folder folder(files);
    std::ostringstream out;
    const int code = ValidateAssets(folder.dir.string(), out, CheckLevelColors);
    EXPECT_EQ(code, c.lines.empty() ? 0 : 1) << out.str();
    for (const std::string& l : c.lines) EXPECT_NE(out.str().find(l), std::string::npos) << l << "\n" << out.str();
  }
}

// The armour of an enemy is not painted from its colour configuration: a config that
// gives a knight's breastplate a colour near the rest of its body is no problem.
TEST(LevelColors, ArmourIsNotAColourToMatch) {
  RegisterAllTypes();
  std::ifstream knight(fs::path(AssetDatabase::DefaultRoot()) / "figures/Knight.json");
  std::stringstream figure;
  figure << knight.rdbuf();
  ASSERT_FALSE(figure.str().empty());
  const std::string enemy = R"({"name": "K", "components": [
      {"type": "EnemyFigure", "fields": {"figure": {"asset": "figures/Knight.json"}}},
      {"type": "VoxelColorCharacter", "fields": {"colorConfig": {"asset": "configs/C.json"}}}]})";
  Folder folder({{"figures/Knight.json", figure.str()},
                 {"paint/Green.json", Paint("0.15, 0.75, 0.2")},
                 {"paint/GreenLighter.json", Paint("0.15, 0.78, 0.2")},
                 {"configs/C.json", Config("Green", "Green", "GreenLighter")},
                 {"levels/L.json", Level(enemy, "")}});
  std::ostringstream out;
  // The knight's torso is armour: its lighter green is never shown.
  EXPECT_EQ(ValidateAssets(folder.dir.string(), out, CheckLevelColors), 0) << out.str();
}

}  // namespace
