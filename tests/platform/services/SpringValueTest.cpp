#include <gtest/gtest.h>

#include "platform/services/SpringValue.h"

namespace {

// Expected values worked out step by step from the update rule with h = 1/60:
// step 1: v = 169/60 = 2.816667, x = v/60 = 0.046944; step 2: force = 169 * 0.953056
// - 26 * 2.816667 = 87.833056, v = 4.280551, x = 0.118287.
TEST(SpringValueTest, FollowsTheHandComputedSequence) {
  SpringValue s;
  s.endValue = 1.f;
  EXPECT_NEAR(s.Evaluate(1.f / 60.f), 0.0469444f, 1e-5f);  // reset on first use
  EXPECT_NEAR(s.velocity(), 2.8166667f, 1e-5f);
  EXPECT_NEAR(s.Evaluate(1.f / 60.f), 0.1182870f, 1e-5f);
  EXPECT_NEAR(s.velocity(), 4.2805509f, 1e-5f);
  EXPECT_NEAR(s.Evaluate(1.f / 60.f), 0.2001059f, 1e-5f);
}

TEST(SpringValueTest, SubStepsAndTheShortenedLastStep) {
  struct Case {
    float dt;
    float value;
    float velocity;
  };
  // Three frames in one call equal three calls; 0.025 s is one whole step and a half one.
  for (const Case c : {Case{0.05f, 0.2001059f, 4.9091373f}, Case{0.025f, 0.0765162f, 3.5486088f}}) {
    SpringValue s;
    s.endValue = 1.f;
    EXPECT_NEAR(s.Evaluate(c.dt), c.value, 1e-5f) << c.dt;
    EXPECT_NEAR(s.velocity(), c.velocity, 1e-4f) << c.dt;
  }
  SpringValue s;
  s.startValue = 10.f;
  s.initialVelocity = -5.f;
  s.endValue = 2.f;
  EXPECT_NEAR(s.Evaluate(0.1f), 6.3959430f, 1e-4f);
  EXPECT_NEAR(s.velocity(), -36.0567651f, 1e-3f);
  EXPECT_NEAR(s.Evaluate(0.f), 6.3959430f, 1e-4f);  // no time, no change
}

TEST(SpringValueTest, NewEndValueKeepsTheVelocityAndResetStartsOver) {
  SpringValue s;
  s.endValue = 1.f;
  s.Evaluate(2.f / 60.f);
  s.UpdateEndValue(3.f);
  EXPECT_NEAR(s.velocity(), 4.2805509f, 1e-5f);
  EXPECT_NEAR(s.Evaluate(1.f / 60.f), 0.2939948f, 1e-5f);
  s.Reset();
  EXPECT_EQ(s.value(), 0.f);
  EXPECT_EQ(s.velocity(), 0.f);
  // Critically damped: it settles on the end value without oscillating past it.
  float v = 0.f;
  for (int i = 0; i < 120; ++i) {
    v = s.Evaluate(1.f / 60.f);
    EXPECT_LE(v, 3.f + 1e-4f);
  }
  EXPECT_NEAR(v, 3.f, 1e-3f);
}

}  // namespace
