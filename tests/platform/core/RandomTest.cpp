// The seeded random service.
#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace {
// Checks the bounds of one generator's draws while a second with the same seed repeats its
// integers.
TEST(RandomTest, RangesAndDeterminism) {
  RandomGenerator a(42), b(42);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    const int n = a.Range(3, 7);
    EXPECT_EQ(n, b.Range(3, 7));
    EXPECT_GE(n, 3);
    EXPECT_LT(n, 7);  // upper bound exclusive
    sawMin |= n == 3;
    const float f = a.Range(-1.f, 2.f);
    // Every draw on a is repeated on b, even with the result dropped; otherwise the next integer
    // comparison would be out of step.
    b.Range(-1.f, 2.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 2.f);
    EXPECT_LE(glm::length(a.InsideUnitCircle()), 1.f + 1e-6f);
    EXPECT_NEAR(glm::length(a.OnUnitSphere()), 1.f, 1e-5f);
    b.InsideUnitCircle();
    b.OnUnitSphere();
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(a.Range(5, 5), 5);
  RandomGenerator c(43);
  EXPECT_NE(RandomGenerator(42).NextU32(), c.NextU32());
}
}  // namespace
