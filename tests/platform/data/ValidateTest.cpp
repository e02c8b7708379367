/*
 * Runs ValidateAssets over fixture folders and checks both its exit code and the text it writes to
 * the given stream. The codes are 0 for a clean folder, 1 for problems found and 2 for a path that
 * is not a folder. A second test repeats this beside a live database and checks that neither the
 * error log nor the layer names change.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataFixture.h"
#include "platform/data/Validate.h"

namespace {

TEST(ValidateAssets, ExitCodesAndListing) {
  RegisterTestDataTypes();
  struct Case {
    const char* dir;
    int code;
    std::vector<std::string> lines;
  } cases[] = {
      {"tests/fixtures/data/good", 0, {"tests/fixtures/data/good: 12 files, no problems"}},
      {"tests/fixtures/data/bad",
       1,
       {"Broken.json: /: not valid JSON: line 2", "Wrong.json: /fields/color/0: expected a colour channel in 0..1, got 2",
        "Wrong.json: /fields/shade: unknown field 'shade' of TestColor",
        "tests/fixtures/data/bad: 3 problems in 2 of 3 files"}},
      {"tests/fixtures/data/no-such-folder", 2, {"not a folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    std::ostringstream out;
    EXPECT_EQ(ValidateAssets(c.dir, out), c.code);
    // Each expected line is searched for as a substring, so the order of the listing and further
    // text around it do not matter.
    for (const std::string& l : c.lines) EXPECT_NE(out.str().find(l), std::string::npos) << out.str();
  }
  // The layer table is global, so it is put back for the tests that run later in this process.
  Layers::ResetToDefaults();
}

TEST_F(DataFixture, ValidationRunsBesideARunningGame) {
  std::ostringstream out;
  EXPECT_EQ(ValidateAssets("tests/fixtures/data/bad", out), 1);
  EXPECT_TRUE(errors.empty()) << AllErrors();  // the listing goes to `out`, not the log
  EXPECT_TRUE(db->InstantiateTemplate("templates/Gun.json"));

  // Another folder's layer table is checked but does not rename the running game's layers.
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("cs_data_layers_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "Layers.json") << R"({"layers": {"Other": 8}})";
  std::ostringstream out2;
  EXPECT_EQ(ValidateAssets(dir.string(), out2), 0) << out2.str();
  // The folder names layer 8 "Other", yet the running game still reads "Ground".
  EXPECT_EQ(Layers::LayerToName(8), "Ground");
  fs::remove_all(dir);
}

}  // namespace
