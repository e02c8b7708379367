// The two clocks, the stall cap, fixed frames and fixed physics steps.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {
TEST(TimeTest, ScaledAndUnscaledClocksAndTheStallCap) {
  Engine engine;
  engine.SetTimeScale(0.2f);
  engine.Frame(0.1f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
  engine.Frame(5.0f);  // a stall: capped at a third of a second
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.f / 3.f, 1e-6f);
  EXPECT_NEAR(Time::unscaledTime(), 0.1f + 1.f / 3.f, 1e-5f);
}

TEST(TimeTest, FixedFrameModeIgnoresTheWallClock) {
  EngineSettings s;
  s.fixedDeltaTime = 0.016f;
  Engine engine(s);
  engine.Frame(0.5f);
  engine.Frame(0.001f);
  EXPECT_NEAR(Time::unscaledTime(), 0.032f, 1e-6f);
}

class StepCounter : public EngineSystem {
 public:
  int steps = 0;
  void FixedStep(float dt) override { ++steps; }
};

TEST(TimeTest, FixedStepsFollowScaledTime) {
  Engine engine;
  auto* c = engine.AddSystem<StepCounter>();
  engine.RunFrames(50, 0.02f);  // one second: 50 steps
  EXPECT_EQ(c->steps, 50);
  engine.SetTimeScale(0.2f);
  c->steps = 0;
  engine.RunFrames(50, 0.02f);  // a fifth of a second of game time
  EXPECT_EQ(c->steps, 10);
}
}  // namespace
