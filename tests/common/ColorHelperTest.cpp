// The colour distance and the one colour-match rule every caller uses.
#include <gtest/gtest.h>

#include "common/ColorHelper.h"

namespace {

struct DeltaECase {
  const char* name;
  Color x, y;
  double expected;
  double tolerance;
};

TEST(ColorHelperTest, DeltaEOfKnownPairs) {
  const DeltaECase cases[] = {
      {"same colour", {0.3f, 0.6f, 0.2f, 1.f}, {0.3f, 0.6f, 0.2f, 1.f}, 0.0, 1e-12},
      {"white and black", Color::White(), Color::Black(), 100.0000007, 1e-6},
      {"red and green", {1.f, 0.f, 0.f, 1.f}, {0.f, 1.f, 0.f, 1.f}, 170.584, 1e-3},
      {"red and nearly red", {1.f, 0.f, 0.f, 1.f}, {0.99f, 0.f, 0.f, 1.f}, 0.952, 1e-3},
      {"alpha plays no part", {0.2f, 0.4f, 0.9f, 1.f}, {0.2f, 0.4f, 0.9f, 0.f}, 0.0, 1e-12},
      {"dark channels use the linear branch", {0.02f, 0.f, 0.f, 1.f}, {0.f, 0.f, 0.f, 1.f}, 0.0, -1.0},
  };
  for (const DeltaECase& c : cases) {
    const double d = ColorHelper::CalculateDeltaE(c.x, c.y);
    if (c.tolerance < 0.0) {
      EXPECT_GT(d, 0.0) << c.name;
      EXPECT_LT(d, 5.0) << c.name;
    } else {
      EXPECT_NEAR(d, c.expected, c.tolerance) << c.name;
    }
    EXPECT_DOUBLE_EQ(d, ColorHelper::CalculateDeltaE(c.y, c.x)) << c.name << " (symmetric)";
  }
  // The missile's match threshold separates near-identical reds from distinct colours.
  EXPECT_LT(ColorHelper::CalculateDeltaE({1.f, 0.f, 0.f, 1.f}, {0.99f, 0.f, 0.f, 1.f}), 1.0);
}

// A pure red against reds drifting away from it: the match rule, the aim hint's wider
// tolerance, and the rainbow missile that matches anything.
TEST(ColorHelperTest, MatchesBelowTheToleranceOrForARainbow) {
  const Color red{1.f, 0.f, 0.f, 1.f};
  struct Case {
    const char* name;
    Color other;
    bool rainbow;
    bool match, hint;  // at the match tolerance, at the aim hint's
  } cases[] = {
      {"same", red, false, true, true},
      {"about 0.95 apart", {0.99f, 0.f, 0.f, 1.f}, false, true, true},
      {"between the tolerances", {0.97f, 0.f, 0.f, 1.f}, false, false, true},
      {"far", {0.f, 0.f, 1.f, 1.f}, false, false, false},
      {"far, rainbow", {0.f, 0.f, 1.f, 1.f}, true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorHelper::Matches(red, c.other, c.rainbow), c.match) << c.name;
    EXPECT_EQ(ColorHelper::Matches(red, c.other, c.rainbow, ColorHelper::kAimHintTolerance), c.hint) << c.name;
  }
}

}  // namespace
