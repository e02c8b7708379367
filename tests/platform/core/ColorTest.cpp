// Colour equality and the unset colour.
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace {
TEST(ColorTest, EqualityAndUnset) {
  EXPECT_TRUE(Color(0, 0, 0, 0).IsUnset());
  EXPECT_FALSE(Color(0, 0, 0, 1).IsUnset());
  EXPECT_EQ(Color(1, 0, 0, 1), Color(1.f + 1e-6f, 0, 0, 1));
  EXPECT_NE(Color(1, 0, 0, 1), Color(0.999f, 0, 0, 1));
}
}  // namespace
