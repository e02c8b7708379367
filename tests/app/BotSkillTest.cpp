// Skill profiles of the playtest bot: a bad file is refused with its place, and a
// person's hand spreads, steadies and lags as the profile says.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "app/BotHand.h"
#include "app/BotSkill.h"
#include "app/PlaytestBot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "TempFolder.h"

namespace {

std::string Profile(const std::string& fields) { return R"({"type": "BotSkill", "fields": {)" + fields + "}}"; }

const char* kGood = R"("reactionTime": [0.5, 0.9], "spreadPixels": 5, "spreadPixelsPerUnit": 0.2, "steadyTime": 1,
    "holdTime": [0.2, 0.4], "crosshairCheckShare": 0.5, "dragSpeed": 900, "wrongColorShare": 0.1, "trackingLag": 0.2)";

TEST(BotSkill, AProfileLoadsAndABadOneIsRefusedWithItsFileAndPlace) {
  RegisterAllTypes();
  struct Case {
    std::string fields;
    std::string problem;  // empty: loads
  } cases[] = {
      {kGood, ""},
      {R"("reactionTime": [0.9, 0.5])",
       "botskills/novice.json: /fields/reactionTime: expected [least, most] seconds with 0 <= least <= most <= 10, got [0.9, 0.5]"},
      {R"("holdTime": [-0.1, 0.5])", "/fields/holdTime: expected [least, most] seconds"},
      {R"("wrongColorShare": 1.5)", "/fields/wrongColorShare: expected a share from 0 to 1, got 1.5"},
      {R"("crosshairCheckShare": -0.2)", "/fields/crosshairCheckShare: expected a share from 0 to 1, got -0.2"},
      {R"("dragSpeed": 0)", "/fields/dragSpeed: expected pixels a second from 1 to 100000, got 0"},
      {R"("spreadPixels": -3)", "/fields/spreadPixels: expected pixels from 0 to 1000, got -3"},
      {R"("steadyTime": 0.1)", "/fields/steadyTime: expected seconds of aiming from 0.3 to 10, got 0.1"},
      {R"("trackingLag": 5)", "/fields/trackingLag: expected seconds from 0 to 2, got 5"},
      {R"("steadyTime": "slow")", "botskills/novice.json: /fields/steadyTime: expected"},
      {R"("reactionTime": [0.5])", "botskills/novice.json: /fields/reactionTime: expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    TempFolder folder("botskill", {{"botskills/novice.json", Profile(c.fields)}});
    std::vector<std::string> errors;
    auto old = Log::SetSink([&](LogLevel level, const std::string& m) {
      if (level == LogLevel::Error) errors.push_back(m);
    });
    {
      Engine engine;
      AssetDatabase* db = engine.AddSystem<AssetDatabase>(folder.dir.string());
      std::string error;
      const BotSkill* skill = BotSkill::Load(*db, "novice", error);
      if (c.problem.empty()) {
        ASSERT_NE(skill, nullptr) << error;
        EXPECT_TRUE(error.empty());
        EXPECT_FLOAT_EQ(skill->reactionTime.y, 0.9f);
        EXPECT_FLOAT_EQ(skill->dragSpeed, 900.f);
      } else {
        EXPECT_EQ(skill, nullptr);
        EXPECT_NE(error.find("botskills/novice.json: refused"), std::string::npos) << error;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
      }
    }
    Log::SetSink(old);
  }
}

TEST(BotSkill, PerfectNeedsNoFileAndOtherNamesAreRefused) {
  RegisterAllTypes();
  TempFolder folder("botskill_names", {});
  Engine engine;
  AssetDatabase* db = engine.AddSystem<AssetDatabase>(folder.dir.string());
  std::string error;
  EXPECT_EQ(BotSkill::Load(*db, "perfect", error), nullptr);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(BotSkill::Load(*db, "regular", error), nullptr);
  EXPECT_EQ(error, "botskills/regular.json: no such file");
  EXPECT_EQ(BotSkill::Load(*db, "../x", error), nullptr);
  EXPECT_NE(error.find("no skill profile '../x'"), std::string::npos) << error;
}

// The authored profiles load, and the novice is the slower, less exact hand.
TEST(BotSkill, TheAuthoredProfilesLoadAndTheNoviceIsTheWeakerHand) {
  RegisterAllTypes();
  Engine engine;
  AssetDatabase* db = engine.AddSystem<AssetDatabase>();
  std::string error;
  const BotSkill* regular = BotSkill::Load(*db, "regular", error);
  const BotSkill* novice = BotSkill::Load(*db, "novice", error);
  ASSERT_NE(regular, nullptr) << error;
  ASSERT_NE(novice, nullptr) << error;
  EXPECT_GT(novice->reactionTime.x, regular->reactionTime.x);
  EXPECT_GT(novice->spreadPixels, regular->spreadPixels);
  EXPECT_GT(novice->spreadPixelsPerUnit, regular->spreadPixelsPerUnit);
  EXPECT_LT(novice->dragSpeed, regular->dragSpeed);
  EXPECT_GT(novice->wrongColorShare, regular->wrongColorShare);
  EXPECT_LT(novice->crosshairCheckShare, regular->crosshairCheckShare);
  EXPECT_GT(novice->trackingLag, regular->trackingLag);
}

void SetTestSkill(BotSkill& s) {
  s.spreadPixels = 6.f;
  s.spreadPixelsPerUnit = 0.3f;
  s.steadyTime = 1.f;
  s.trackingLag = 0.2f;
  s.reactionTime = {0.5f, 0.9f};
}

// Root mean square of where many releases land, degrees off the point meant.
float RmsOffset(BotHand& hand, float distance, float aimTime) {
  double sum = 0.0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    hand.StartAim();
    const Vec2 o = hand.AimOffsetDegrees(distance, aimTime, 62.f);
    sum += double(o.x * o.x + o.y * o.y);
  }
  return float(std::sqrt(sum / n));
}

TEST(BotHand, TheSpreadGrowsWithDistanceAndShrinksWithAimTime) {
  BotSkill skill;
  SetTestSkill(skill);
  BotHand hand(skill, 7);
  // One pixel of a 1280-pixel screen through a 62-degree view, in degrees.
  const float pixel = std::atan(2.f * std::tan(31.f * 0.01745329f) / 1280.f) * 57.29578f;
  struct Case {
    float distance, aimTime;
    float pixels;  // the expected standard deviation per axis
  } cases[] = {
      {10.f, 1.f, 6.f + 3.f},             // as authored at the steady time
      {60.f, 1.f, 6.f + 18.f},            // farther: wider
      {10.f, 4.f, (6.f + 3.f) * 0.5f},    // four times the aim: half the spread
      {10.f, 0.1f, (6.f + 3.f) * 1.826f},  // shorter than the aim's minimum counts as the minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("distance " + std::to_string(c.distance) + ", aim " + std::to_string(c.aimTime));
    // Two axes of a round spread: the radius's mean square is twice an axis's.
    EXPECT_NEAR(RmsOffset(hand, c.distance, c.aimTime) / std::sqrt(2.f), c.pixels * pixel, c.pixels * pixel * 0.06f);
  }
}

TEST(BotHand, DrawsRepeatFromTheSeedAndDifferFromAnother) {
  BotSkill skill;
  SetTestSkill(skill);
  auto draws = [&](uint64_t seed) {
    BotHand hand(skill, seed);
    std::vector<float> v;
    for (int i = 0; i < 20; ++i) {
      const float reaction = hand.DrawReaction();
      EXPECT_GE(reaction, 0.5f);
      EXPECT_LE(reaction, 0.9f);
      v.push_back(reaction);
      hand.StartAim();
      v.push_back(hand.AimOffsetDegrees(20.f, 1.f, 62.f).x);
    }
    return v;
  };
  EXPECT_EQ(draws(3), draws(3));
  EXPECT_NE(draws(3), draws(4));
}

TEST(BotHand, AMovingPartIsSeenWhereItWasALagAgo) {
  BotSkill skill;
  SetTestSkill(skill);  // 0.2 s behind
  BotHand hand(skill, 1);
  hand.StartAim();
  // A part walking along x at 3 units a second, seen every 1/60 s.
  Vec3 seen{0.f};
  for (int frame = 0; frame <= 60; ++frame) seen = hand.Follow(frame / 60.0, Vec3(3.f * frame / 60.f, 1.f, 10.f));
  EXPECT_NEAR(seen.x, 3.f * 0.8f, 1e-3f);
  EXPECT_FLOAT_EQ(seen.z, 10.f);
  // A new aim starts its track afresh: the first point until the lag has passed.
  hand.StartAim();
  EXPECT_FLOAT_EQ(hand.Follow(2.0, Vec3(9.f, 1.f, 10.f)).x, 9.f);
  EXPECT_FLOAT_EQ(hand.Follow(2.1, Vec3(9.3f, 1.f, 10.f)).x, 9.f);
}

}  // namespace

namespace {

// The exact bot's lines stay as they always were; a person's lost level names its cause.
TEST(BotSkill, ALostLevelsLineNamesItsCauseOnlyForAPersonsHand) {
  PlaytestBot::LevelResult r;
  r.levelIndex = 4;
  r.outcome = "lost";
  r.shots = 7;
  r.misses = 3;
  r.seconds = 40.25f;
  r.lossCause = "villagers killed";
  EXPECT_EQ(PlaytestBot::FormatLine(r), "level 4: lost, 7 shots, 3 missed, 40.25 s, +0 coins, balance 0");
  r.human = true;
  EXPECT_EQ(PlaytestBot::FormatLine(r), "level 4: lost, 7 shots, 3 missed, 40.25 s, +0 coins, balance 0, villagers killed");
  r.idle = true;  // the idle line keeps its own ending
  r.secondsFromTouch = 30.f;
  EXPECT_EQ(PlaytestBot::FormatLine(r).find("villagers killed"), std::string::npos);
}

}  // namespace
