#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempSaveDir.h"
#include "platform/core/Log.h"
#include "platform/services/PrefsStore.h"

namespace {

struct PrefsStoreTest : ::testing::Test {
  TempSaveDir dir;
  std::vector<std::string> warnings;
  Log::Sink previous;
  void SetUp() override {
    previous = Log::SetSink([this](LogLevel level, const std::string& m) {
      if (level != LogLevel::Info) warnings.push_back(m);
    });
  }
  void TearDown() override {
    PrefsStore::SetInterruptBeforeRenameForTests(false);
    Log::SetSink(previous);
    PrefsStore::Unload();
  }
  // What a restart does: forget memory, read the file again.
  void Restart() { PrefsStore::Unload(); }
};

TEST_F(PrefsStoreTest, KeysSurviveARestartOnlyOnceFlushed) {
  EXPECT_FALSE(PrefsStore::HasKey("LevelIndex"));
  EXPECT_EQ(PrefsStore::GetInt("LevelIndex", 7), 7);
  PrefsStore::SetInt("LevelIndex", 3);
  PrefsStore::SetInt("PlayerCoins", -20);
  EXPECT_TRUE(PrefsStore::Flush());
  PrefsStore::SetInt("PlayerCoins", 99);  // not flushed
  Restart();
  EXPECT_EQ(PrefsStore::GetInt("LevelIndex", 0), 3);
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", 0), -20);
  EXPECT_FALSE(dir.Exists("prefs.json.tmp"));

  PrefsStore::DeleteAll();  // written through at once
  Restart();
  EXPECT_FALSE(PrefsStore::HasKey("LevelIndex"));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PrefsStoreTest, InterruptedWriteKeepsThePreviousSave) {
  PrefsStore::SetInt("PlayerCoins", 100);
  ASSERT_TRUE(PrefsStore::Flush());
  const std::string before = dir.Read("prefs.json");

  PrefsStore::SetInt("PlayerCoins", 250);
  PrefsStore::SetInterruptBeforeRenameForTests(true);
  EXPECT_FALSE(PrefsStore::Flush());  // "crashes" between the temporary file and the rename
  EXPECT_TRUE(dir.Exists("prefs.json.tmp"));
  EXPECT_EQ(dir.Read("prefs.json"), before);
  PrefsStore::SetInterruptBeforeRenameForTests(false);
  Restart();
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", 0), 100);

  // A half-written temporary file from an earlier crash is ignored, then replaced.
  dir.Write("prefs.json.tmp", "{\"version\": 1, \"val");
  Restart();
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", 0), 100);
  PrefsStore::SetInt("PlayerCoins", 300);
  EXPECT_TRUE(PrefsStore::Flush());
  Restart();
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", 0), 300);
  EXPECT_FALSE(dir.Exists("prefs.json.tmp"));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PrefsStoreTest, DamagedFileIsKeptAsideAndDefaultsUsed) {
  PrefsStore::SetInt("LevelIndex", 4);
  ASSERT_TRUE(PrefsStore::Flush());
  const std::string good = dir.Read("prefs.json");
  std::string edited = good;
  edited.replace(edited.find("\"LevelIndex\": 4"), 15, "\"LevelIndex\": 9");
  std::string wrongVersion = good;
  wrongVersion.replace(wrongVersion.find("\"version\": 1"), 12, "\"version\": 7");

  struct Case {
    const char* what;
    std::string content;
    const char* reason;  // part of the message
  };
  const Case cases[] = {
      {"garbage", "this is not a save", "not valid JSON"},
      {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
      {"edited value", edited, "checksum"},
      {"unknown version", wrongVersion, "version"},
      {"not an object", "[1, 2]", "object"},
      {"fractional value", "{\"version\": 1, \"values\": {\"LevelIndex\": 1.5}, \"checksum\": \"0\"}", "LevelIndex"},
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    warnings.clear();
    dir.Write("prefs.json", c.content);
    Restart();
    EXPECT_EQ(PrefsStore::GetInt("LevelIndex", -1), -1) << c.what;
    EXPECT_FALSE(PrefsStore::HasKey("LevelIndex")) << c.what;
    const std::string backup = "prefs.json.corrupt-" + std::to_string(n);
    EXPECT_TRUE(dir.Exists(backup)) << c.what;
    EXPECT_EQ(dir.Read(backup), c.content) << c.what;
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_NE(warnings[0].find(dir.File("prefs.json")), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(backup), std::string::npos) << warnings[0];
    PrefsStore::GetInt("LevelIndex", 0);
    EXPECT_EQ(warnings.size(), 1u) << "reported once";
  }
  // The store goes on working from defaults.
  PrefsStore::SetInt("LevelIndex", 2);
  EXPECT_TRUE(PrefsStore::Flush());
  Restart();
  EXPECT_EQ(PrefsStore::GetInt("LevelIndex", 0), 2);
}

TEST_F(PrefsStoreTest, UnwritableDirectoryIsReportedOnceAndMemoryKept) {
  dir.Write("blocker", "a file where the save folder should be");
  Application::SetPersistentDataPath(dir.File("blocker") + "/inner");
  PrefsStore::SetInt("LevelIndex", 5);
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(PrefsStore::GetInt("LevelIndex", 0), 5);
  Application::SetPersistentDataPath(dir.path.string());
}

}  // namespace
