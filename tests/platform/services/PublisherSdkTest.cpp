/*
 * Drives the publisher SDK frame by frame and checks when it initialises, whom it tells and what
 * it logs. Analytics calls are kept in memory and also appended as JSON lines to a file in a
 * temporary save folder. A last test covers the application's name, version and frame rate and the
 * haptics switch.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempSaveDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AppInfo.h"
#include "platform/services/Haptics.h"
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
