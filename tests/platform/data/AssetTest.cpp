#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "DataFixture.h"

namespace {

TEST_F(DataFixture, RegistryAssetByTypeNameWithTemplatesAndColours) {
  auto* index = db->LoadByType<TestIndex>();
  ASSERT_TRUE(index) << AllErrors();
  EXPECT_EQ(index->assetPath, "TestIndex.json");
  EXPECT_EQ(index->rainbowColorCode, Color(0.5f, 0.25f, 1.f, 1.f));
  // A component-typed reference to a template is that component on the prototype root.
  GameObject* barrel = db->LoadTemplate("templates/Barrel.json");
  ASSERT_TRUE(index->defaultEnemy);
  EXPECT_EQ(index->defaultEnemy.get(), barrel->GetComponent<TestMover>());
  EXPECT_EQ(index->overlay.get(), db->LoadTemplate("templates/Gun.json"));
  // ... which Instantiate() copies like any template.
  TestMover* enemy = Instantiate(index->defaultEnemy.get());
  ASSERT_TRUE(enemy);
  EXPECT_FALSE(enemy->gameObject()->isPrototype());
  EXPECT_EQ(enemy->target.get(), enemy->transform()->Find("Tip"));

  // Shared instances: the same asset wherever it is named, and the Engine's asset hook agrees.
  auto* red = db->Load<TestColor>("colors/red.json");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->color, Color(1, 0, 0, 1));
  EXPECT_EQ(index->defaultColor.get(), red);
  EXPECT_EQ(barrel->GetComponent<TestMover>()->color.get(), red);
  EXPECT_EQ(engine.LoadAsset("colors/red.json"), red);
  EXPECT_EQ(db->LoadByType<TestIndex>(), index);
  EXPECT_EQ(db->Load<TestColor>("colors/blue.json")->color, Color(0, 0, 1, 1));
  EXPECT_TRUE(errors.empty()) << AllErrors();
}

TEST_F(DataFixture, ConfigListsTemplatesAndAssets) {
  auto* config = db->Load<TestConfig>("GameConfig.json");
  ASSERT_TRUE(config) << AllErrors();
  ASSERT_EQ(config->levels.size(), 2u);
  EXPECT_EQ(config->levels[0]->number, 1);
  EXPECT_EQ(config->levels[1]->number, 2);
  EXPECT_TRUE(config->levels[0]->gameObject()->isPrototype());
  ASSERT_EQ(config->palette.size(), 3u);
  EXPECT_EQ(config->palette[1]->color, Color(0, 0, 1, 1));
  EXPECT_FALSE(config->palette[2]);
  EXPECT_EQ(config->startingCoins, 100);

  // A level copied from the config keeps its internal references in the copy.
  TestLevel* level = Instantiate(config->levels[0].get());
  ASSERT_TRUE(level);
  ASSERT_EQ(level->segments.size(), 2u);
  EXPECT_EQ(level->segments[0].get(), level->transform()->Find("A")->gameObject());
  EXPECT_FALSE(level->segments[1]->activeSelf());
  EXPECT_EQ(level->enemyTemplate.get(), db->LoadTemplate("templates/Barrel.json")->GetComponent<TestMover>());
}

TEST_F(DataFixture, VariableTakesItsInitialValueOnLoadAndKeepsItsLiveValueAcrossSceneLoads) {
  auto* config = db->Load<TestConfig>("GameConfig.json");
  ASSERT_TRUE(config && config->coins);
  EXPECT_FLOAT_EQ(config->coins->value, 25.f);
  config->coins->value = 7.f;
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  EXPECT_FLOAT_EQ(db->Load<TestVariable>("Coins.json")->value, 7.f);
  EXPECT_EQ(db->Load<TestVariable>("Coins.json"), config->coins.get());
}

// A scene read ahead is loaded later without reading its file again: the frame that
// opens it only makes its objects.
TEST_F(DataFixture, APreparedSceneLoadsWithoutReadingItsFile) {
  std::map<std::string, int> reads;
  const std::string root = db->root();
  db->SetFileReader([&](const std::string& path, std::string& text) {
    ++reads[path];
    std::ifstream in(std::filesystem::path(root) / path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  });
  EXPECT_FALSE(engine.PrepareScene("NoSuchScene"));
  ASSERT_TRUE(engine.PrepareScene("Main")) << AllErrors();
  EXPECT_EQ(reads["scenes/Main.json"], 1);
  EXPECT_TRUE(engine.PrepareScene("Main"));  // read once
  ASSERT_TRUE(engine.LoadSceneNow("Main")) << AllErrors();
  EXPECT_EQ(reads["scenes/Main.json"], 1);
}

// A file named in other spellings is the same file; a path that leaves the assets
// folder names nothing.
TEST_F(DataFixture, PathSpellingsNameTheOneFileOrNone) {
  AssetDatabase mem("unused", false);
  mem.SetReportToLog(false);
  mem.SetFileReader([](const std::string& path, std::string& text) {
    if (path != "colors/red.json") return false;
    text = R"({"type": "TestColor", "fields": {"color": [1, 0, 0]}})";
    return true;
  });
  Asset* red = mem.Load("colors/red.json");
  ASSERT_TRUE(red);
  for (const char* same : {"./colors/red.json", "colors//red.json", "colors/./red.json", "colors/red.json/"})
    EXPECT_EQ(mem.Load(same), red) << same;
  for (const char* none : {"colors/red.json/..", "colors/../colors/red.json", "/colors/red.json", "colors\\red.json", "", "/", "./"})
    EXPECT_EQ(mem.Load(none), nullptr) << none;
}

// Files may name each other in a circle: each gets the other's shared instance.
TEST_F(DataFixture, CircularReferencesBetweenFilesLoad) {
  std::map<std::string, std::string> files = {
      {"a.json", R"({"type": "TestColor", "fields": {"next": {"asset": "b.json"}}})"},
      {"b.json", R"({"type": "TestColor", "fields": {"next": {"asset": "a.json"}}})"},
      {"t1.json", R"({"name": "T1", "components": [{"type": "TestMover", "fields": {"spawn": {"asset": "t2.json"}}}]})"},
      {"t2.json", R"({"name": "T2", "components": [{"type": "TestMover", "fields": {"spawn": {"asset": "t1.json"}}}]})"}};
  AssetDatabase mem("unused", false);
  mem.SetFileReader([&](const std::string& path, std::string& text) {
    if (!files.count(path)) return false;
    text = files[path];
    return true;
  });
  auto* a = mem.Load<TestColor>("a.json");
  auto* b = mem.Load<TestColor>("b.json");
  ASSERT_TRUE(a && b) << AllErrors();
  EXPECT_EQ(a->next.get(), b);
  EXPECT_EQ(b->next.get(), a);
  GameObject* t1 = mem.LoadTemplate("t1.json");
  GameObject* t2 = mem.LoadTemplate("t2.json");
  ASSERT_TRUE(t1 && t2) << AllErrors();
  EXPECT_EQ(t1->GetComponent<TestMover>()->spawn.get(), t2);
  EXPECT_EQ(t2->GetComponent<TestMover>()->spawn.get(), t1);
  // A copy of T1 still spawns the T2 template, not a copy.
  EXPECT_EQ(Instantiate(t1)->GetComponent<TestMover>()->spawn.get(), t2);
}

// A registry asset that is not there reads empty on every call, quietly, and each
// call looks again: once the file appears it is found.
TEST(AssetDatabaseMissing, MissingRegistryAssetIsRetriedOnEveryCall) {
  RegisterTestDataTypes();
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("cs_data_missing_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  int errorsLogged = 0;
  auto previous = Log::SetSink([&](LogLevel l, const std::string&) { errorsLogged += l == LogLevel::Error; });
  {
    Engine engine;
    auto* db = engine.AddSystem<AssetDatabase>(dir.string());
    EXPECT_EQ(db->LoadByType<TestColor>(), nullptr);
    EXPECT_EQ(engine.LoadAsset("TestColor.json"), nullptr);  // the engine's hook is as quiet
    EXPECT_EQ(errorsLogged, 0);
    std::ofstream(dir / "TestColor.json") << R"({"type": "TestColor", "fields": {"color": [0, 1, 0]}})";
    TestColor* c = db->LoadByType<TestColor>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->color, Color(0, 1, 0, 1));
    EXPECT_EQ(db->LoadByType<TestColor>(), c);
  }
  Log::SetSink(std::move(previous));
  fs::remove_all(dir);
}

// Files come whole off the disk, however large; a folder or an empty file named like
// an asset is never taken for one.
TEST(AssetDatabaseMissing, DiskFilesAreReadWholeAndAFolderIsNoFile) {
  RegisterTestDataTypes();
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("cs_data_disk_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Folder.json");
  // The colour comes last, after 300 KB of spaces: a short read would lose it.
  std::ofstream(dir / "Big.json") << R"({"type": "TestColor", "fields": )" << std::string(300000, ' ')
                                  << R"({"color": [0, 0, 1]}})";
  std::ofstream(dir / "Empty.json").flush();
  auto previous = Log::SetSink([](LogLevel, const std::string&) {});
  {
    Engine engine;
    auto* db = engine.AddSystem<AssetDatabase>(dir.string());
    auto* big = db->Load<TestColor>("Big.json");
    ASSERT_TRUE(big) << ::testing::PrintToString(db->ProblemsOf("Big.json"));
    EXPECT_EQ(big->color, Color(0, 0, 1, 1));
    EXPECT_EQ(db->Load("Folder.json"), nullptr);
    EXPECT_TRUE(db->ProblemsOf("Folder.json").empty()) << "a folder is a missing file, not a broken one";
    EXPECT_EQ(db->Load("Empty.json"), nullptr);
    EXPECT_FALSE(db->ProblemsOf("Empty.json").empty()) << "an empty file is refused, not missing";
  }
  Log::SetSink(std::move(previous));
  fs::remove_all(dir);
}

}  // namespace
