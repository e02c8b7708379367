// The clocks over a long run: the time since start stays exact where a float sum of
// frame times drifts (31,483 s instead of 32,000 after these two million frames).
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

TEST(Clock, TwoMillionFramesReadTheirSum) {
  Engine engine(EngineSettings{0, 0.016f});
  engine.SetTimeScale(0.5f);
  for (int i = 0; i < 2'000'000; ++i) engine.Frame();
  // The float step itself is 0.016000000759...; its sum is what the clock must show.
  const double expected = 2'000'000.0 * double(0.016f);
  EXPECT_NEAR(engine.unscaledTime(), expected, 1e-3);
  EXPECT_NEAR(engine.time(), expected * 0.5, 1e-3);
  EXPECT_NEAR(engine.fixedTime(), expected * 0.5, 0.021);  // whole fixed steps
}
