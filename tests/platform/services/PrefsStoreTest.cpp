/*
 * Checks that saved preferences survive restarts, crashes, damaged files, failing disks and a
 * second process writing to the same folder. The tests set values, flush them to prefs.json in a
 * temporary folder, unload the store to imitate a restart, and read back what the file gives. The
 * store is static and outlives each test, so the fixture has to unload it and reset its test
 * switch. Warnings are caught through the log sink, because how often and how clearly a failure is
 * reported is part of what is tested.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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
    // The sink captures this fixture, so TearDown must put the previous one back before the
    // fixture is destroyed.
    previous = Log::SetSink([this](LogLevel level, const std::string& m) {
      if (level != LogLevel::Info) warnings.push_back(m);
    });
  }
  void TearDown() override {
    // The switch is static, so a test that ended early would otherwise leave later flushes
    // failing.
    PrefsStore::SetInterruptBeforeRenameForTests(false);
    Log::SetSink(previous);
    PrefsStore::Unload();
  }
  // What a restart does: forget memory, read the file again.
  void Restart() { PrefsStore::Unload(); }
  // Temporary files of the store's writers left in the folder.
  int Temporaries() const {
    int n = 0;
    // Counts names that begin with the prefix: rfind with position 0 can match at the start and
    // nowhere else.
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
      n += e.path().filename().string().rfind("prefs.json.tmp", 0) == 0;
    return n;
  }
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
  EXPECT_EQ(Temporaries(), 0);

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
  // The temporary file stays behind, as it would after a real crash, while the save itself is
  // untouched.
  EXPECT_EQ(Temporaries(), 1);
  EXPECT_EQ(dir.Read("prefs.json"), before);
  PrefsStore::SetInterruptBeforeRenameForTests(false);
  // Drops the unsaved 250 from memory, so the 100 below can come from nothing but the old file.
  Restart();
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", 0), 100);

  // A half-written temporary file of a writer that was killed is ignored, and removed
  // once no such process is alive (ids above the kernel's largest are never alive).
  dir.Write("prefs.json.tmp.999999999.1", "{\"version\": 1, \"val");
  Restart();
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", 0), 100);
  PrefsStore::SetInt("PlayerCoins", 300);
  EXPECT_TRUE(PrefsStore::Flush());
  Restart();
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", 0), 300);
  EXPECT_FALSE(dir.Exists("prefs.json.tmp.999999999.1"));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PrefsStoreTest, DamagedFileIsKeptAsideAndDefaultsUsed) {
  PrefsStore::SetInt("LevelIndex", 4);
  ASSERT_TRUE(PrefsStore::Flush());
  const std::string good = dir.Read("prefs.json");
  std::string edited = good;
  // The 15 characters replaced are the key with its quotes, colon, space and digit. The text stays
  // valid JSON of the same length, so the checksum is what has to catch the change.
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
  // Earlier backups stay in the folder, so each damaged file gets the next number, from corrupt-1
  // to corrupt-6.
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    warnings.clear();
    dir.Write("prefs.json", c.content);
    Restart();
    // The first read after a restart loads the file. The fallback of -1 differs from the stored 4
    // and the edited 9, so neither can pass for a default.
    EXPECT_EQ(PrefsStore::GetInt("LevelIndex", -1), -1) << c.what;
    EXPECT_FALSE(PrefsStore::HasKey("LevelIndex")) << c.what;
    const std::string backup = "prefs.json.corrupt-" + std::to_string(n);
    EXPECT_TRUE(dir.Exists(backup)) << c.what;
    EXPECT_EQ(dir.Read(backup), c.content) << c.what;
    // An assertion, because the lines below index the first warning.
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_NE(warnings[0].find(dir.File("prefs.json")), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(backup), std::string::npos) << warnings[0];
    // A further read must not load and report the same damage again.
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
  // The path runs through a regular file, so no folder can be created there.
  Application::SetPersistentDataPath(dir.File("blocker") + "/inner");
  PrefsStore::SetInt("LevelIndex", 5);
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_EQ(warnings.size(), 1u);
  // A failed flush must not cost the running game its value.
  EXPECT_EQ(PrefsStore::GetInt("LevelIndex", 0), 5);
  Application::SetPersistentDataPath(dir.path.string());
}

TEST_F(PrefsStoreTest, FullDiskLeavesTheOldSaveAndNoTemporaryFileAndIsCounted) {
  PrefsStore::SetInt("PlayerCoins", 100);
  ASSERT_TRUE(PrefsStore::Flush());
  const std::string before = dir.Read("prefs.json");
  // The counter is static and may include failures from earlier tests, so the difference is
  // compared.
  const int failuresBefore = PrefsStore::WriteFailures();

  // A file size limit makes write() fail as a full disk does (EFBIG instead of ENOSPC).
  PrefsStore::SetInt("PlayerCoins", 250);
  struct rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // By default this signal ends the process. Ignored, it lets write() return an error instead.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old;
  // Lowers the soft limit alone. The hard limit stays, so the old value can be restored without
  // privileges.
  tiny.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &tiny);
  const bool flushed = PrefsStore::Flush();
  // Put back before any expectation runs, since the limit applies to the whole process and would
  // also cut off test output going to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(flushed);
  EXPECT_EQ(Temporaries(), 0);
  EXPECT_EQ(dir.Read("prefs.json"), before);
  EXPECT_EQ(PrefsStore::WriteFailures(), failuresBefore + 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("cannot write"), std::string::npos) << warnings[0];
  // The 250 was still in memory after the failure, so flushing again is enough to save it.
  EXPECT_TRUE(PrefsStore::Flush());  // room again
  Restart();
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", 0), 250);
}

TEST_F(PrefsStoreTest, AFolderWhereTheSaveShouldBeIsNamedAsSuch) {
  // A folder of that name can neither be read as a save nor be replaced by renaming a file over
  // it.
  std::filesystem::create_directory(dir.File("prefs.json"));
  EXPECT_EQ(PrefsStore::GetInt("LevelIndex", 7), 7);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("is a folder"), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[0].find("JSON"), std::string::npos) << warnings[0];
  PrefsStore::SetInt("LevelIndex", 3);
  EXPECT_FALSE(PrefsStore::Flush());
  // The failed save must clean up its own temporary file.
  EXPECT_EQ(Temporaries(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("prefs.json")));  // never moved or removed
}

TEST_F(PrefsStoreTest, TwoGamesSavingIntoOneFolderNeverCollide) {
  PrefsStore::SetInt("LevelIndex", 1);
  ASSERT_TRUE(PrefsStore::Flush());
  // Another process flushes as fast as this one; every save of both must land whole.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // Runs in both processes and returns how many of its 200 flushes failed. That fits in an exit
  // status, which holds 0 to 255.
  auto saveMany = [] {
    int failed = 0;
    for (int i = 0; i < 200; ++i) {
      PrefsStore::SetInt("PlayerCoins", i);
      failed += !PrefsStore::Flush();
    }
    return failed;
  };
  // _exit skips the destructors and exit handlers the child inherited, so it neither cleans up the
  // parent's state nor goes on running tests.
  if (child == 0) _exit(saveMany());
  const int failedHere = saveMany();
  int status = 0;
  // The child must have finished before leftover temporary files are counted.
  waitpid(child, &status, 0);
  EXPECT_EQ(failedHere, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  EXPECT_EQ(Temporaries(), 0);
  Restart();
  // Both loops end on 199, so the result is the same whichever process saved last.
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", -1), 199);
}

}  // namespace
