#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempSaveDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AppInfo.h"
#include "platform/services/Haptics.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/PublisherSdk.h"

namespace {

struct PublisherSdkTest : ::testing::Test {
  TempSaveDir dir;
  Engine engine;
};

TEST_F(PublisherSdkTest, InitialisesOnUnscaledTimeAndTellsItsSubscribersOnce) {
  PublisherSdk& sdk = PublisherSdk::Get();
  engine.SetTimeScale(0.f);  // a paused game does not hold the SDK back
  int told = 0, unsubscribed = 0;
  sdk.SubscribeInitialized([&] { ++told; });
  const int id = sdk.SubscribeInitialized([&] { ++unsubscribed; });
  sdk.UnsubscribeInitialized(id);
  // Four frames make 0.25 s, which is still too early, and the fifth makes 0.3125 s. Steps of
  // 0.0625 are exact in binary, so no rounding blurs the boundary.
  engine.RunFrames(4, 0.0625f);
  EXPECT_FALSE(sdk.IsInitialized());
  engine.RunFrames(1, 0.0625f);  // 0.3125 s
  EXPECT_TRUE(sdk.IsInitialized());
  // Further frames would expose a subscriber being told again.
  engine.RunFrames(10, 0.0625f);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(unsubscribed, 0);
}

TEST_F(PublisherSdkTest, NeverInitialisingSdk) {
  PublisherSdk& sdk = PublisherSdk::Get();
  sdk.neverInitialize = true;
  engine.RunSeconds(10.f, 0.1f);
  EXPECT_FALSE(sdk.IsInitialized());
  // Analytics start on their own call, even when the SDK itself does not come up.
  sdk.InitializeAnalytics();
  EXPECT_TRUE(sdk.analyticsInitialized());
}

TEST_F(PublisherSdkTest, AnalyticsCallsAreLoggedAsJsonLines) {
  PublisherSdk& sdk = PublisherSdk::Get();
  int level = 2;
  // The source is asked at every event, so changing the variable between calls changes the level
  // that is logged.
  sdk.SetLevelIndexSource([&] { return level; });
  // Two frames of 0.25 s give the time of 0.5 in the lines below.
  engine.RunFrames(2, 0.25f);
  sdk.LevelStarted("level3");
  level = 3;
  sdk.TrackDesignEvent("Levels:BulletsLeft:level3", 4.f);
  sdk.LevelCompleted();
  ASSERT_EQ(sdk.events().size(), 3u);
  EXPECT_EQ(sdk.events()[1].level, 3);
  EXPECT_EQ(dir.Read("analytics.jsonl"),
            "{\"args\":[\"level3\"],\"event\":\"LevelStarted\",\"level\":2,\"time\":0.5}\n"
            "{\"args\":[\"Levels:BulletsLeft:level3\",4.0],\"event\":\"TrackDesignEvent\",\"level\":3,\"time\":0.5}\n"
            "{\"args\":[],\"event\":\"LevelCompleted\",\"level\":3,\"time\":0.5}\n");
}

TEST_F(PublisherSdkTest, UnwritableLogKeepsEventsInMemoryAndSaysSoOnce) {
  int warnings = 0;
  Log::Sink previous = Log::SetSink([&](LogLevel level, const std::string&) { warnings += level != LogLevel::Info; });
  dir.Write("blocker", "a file where the save folder should be");
  Application::SetPersistentDataPath(dir.File("blocker") + "/inner");
  PublisherSdk& sdk = PublisherSdk::Get();
  sdk.GameplayStarted();
  sdk.LevelFailed();
  // The sink refers to a local counter, so it must be gone before the test returns.
  Log::SetSink(previous);
  EXPECT_EQ(sdk.events().size(), 2u);
  EXPECT_EQ(warnings, 1);
}

// The log is bounded: past maxLogBytes it starts again, the older part kept as one
// earlier file, so the two together never pass twice the bound; no record is cut.
TEST_F(PublisherSdkTest, TheLogRotatesAtItsBound) {
  PublisherSdk& sdk = PublisherSdk::Get();
  sdk.maxLogBytes = 2000;
  for (int i = 0; i < 200; ++i) sdk.TrackDesignEvent("Upgrade:01:Stability", float(i));
  const std::string now = dir.Read(PublisherSdk::kLogFileName), older = dir.Read(PublisherSdk::kOlderLogFileName);
  EXPECT_LE(now.size(), 2000u);
  EXPECT_GT(older.size(), 1500u);
  EXPECT_LE(older.size(), 2000u);
  EXPECT_EQ(now.back(), '\n');
  EXPECT_EQ(older.back(), '\n');
  // The newest record is the last line of the current file.
  EXPECT_NE(now.find("199.0]"), std::string::npos) << now;
  EXPECT_EQ(sdk.WriteFailures(), 0);
}

// On a disk with less room than the save needs, the log stops (said once, as the log's
// own choice, not a failure) and the save is still written.
TEST_F(PublisherSdkTest, TheLogLeavesTheRoomTheSaveNeeds) {
  std::vector<std::string> messages;
  Log::Sink previous = Log::SetSink([&](LogLevel level, const std::string& m) {
    if (level != LogLevel::Info) messages.push_back(m);
  });
  PublisherSdk& sdk = PublisherSdk::Get();
  sdk.reserveBytes = UINT64_MAX / 4;  // never this much free
  sdk.LevelStarted("level1");
  sdk.LevelCompleted();
  PrefsStore::SetInt("LevelIndex", 1);
  const bool saved = PrefsStore::Flush();
  Log::SetSink(previous);
  EXPECT_TRUE(saved);
  EXPECT_EQ(dir.Read(PublisherSdk::kLogFileName), "");
  EXPECT_EQ(sdk.events().size(), 2u);
  EXPECT_EQ(sdk.WriteFailures(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("the analytics log stops here so that progress can still be saved"), std::string::npos)
      << messages[0];
  PrefsStore::Unload();
}

// A real small disk (a 64 KB tmpfs, where this runs as root): many levels' records
// and a save after each; every save is written, and the log stops short of the room.
TEST_F(PublisherSdkTest, OnASmallDiskEverySaveIsWritten) {
  const std::filesystem::path mount = dir.path / "small";
  std::filesystem::create_directories(mount);
  if (::geteuid() != 0 || std::system(("mount -t tmpfs -o size=64k tmpfs '" + mount.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  struct Unmount {
    std::string at;
    ~Unmount() { (void)std::system(("umount '" + at + "'").c_str()); }
  } unmount{mount.string()};
  Application::SetPersistentDataPath(mount.string());
  PrefsStore::Unload();
  Log::Sink previous = Log::SetSink([](LogLevel, const std::string&) {});
  PublisherSdk& sdk = PublisherSdk::Get();
  int failedSaves = 0;
  const int failuresBefore = PrefsStore::WriteFailures();
  for (int level = 0; level < 600; ++level) {
    sdk.GameplayStarted();
    sdk.LevelStarted("level" + std::to_string(level + 1));
    sdk.LevelCompleted();
    sdk.TrackDesignEvent("Levels:BulletsLeft:level" + std::to_string(level + 1), 3.f);
    PrefsStore::SetInt("LevelIndex", level + 1);
    failedSaves += !PrefsStore::Flush();
  }
  Log::SetSink(previous);
  EXPECT_EQ(failedSaves, 0);
  EXPECT_EQ(PrefsStore::WriteFailures(), failuresBefore);
  EXPECT_EQ(sdk.WriteFailures(), 0);
  PrefsStore::Unload();
  Application::SetPersistentDataPath(mount.string());
  EXPECT_EQ(PrefsStore::GetInt("LevelIndex", -1), 600);
  PrefsStore::Unload();
}

TEST(ApplicationTest, NameVersionFrameRateAndHaptics) {
  Engine engine;
  EXPECT_STREQ(Application::productName, "Chromashot");
  EXPECT_STRNE(Application::version(), "0.0.0");  // the project's version reached the build
  Application::SetTargetFrameRate(30);
  // The value set through Application must reach the engine, and read back the same from both.
  EXPECT_EQ(engine.targetFrameRate(), 30);
  EXPECT_EQ(Application::targetFrameRate(), 30);

  // The count is static, so pulses from earlier tests are cleared first.
  Haptics::ResetCounts();
  Haptics::SetEnabled(false);
  Haptics::LightImpact();
  EXPECT_EQ(Haptics::playedCount(), 0);
  Haptics::SetEnabled(true);
  Haptics::LightImpact();
  EXPECT_EQ(Haptics::playedCount(), 1);
}

}  // namespace
