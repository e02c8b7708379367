#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Curve.h"

namespace {
TEST(FloatCurveTest, MatchesHandComputedHermiteValuesAndClamps) {
  // Keys: (0, 1, out 2), (2, 3, in -1, out 0), (3, 0).
  FloatCurve c{{{0.f, 1.f, 0.f, 2.f}, {2.f, 3.f, -1.f, 0.f}, {3.f, 0.f, 0.f, 0.f}}};
  struct Case {
    float t, expected;
  };
  // h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2,
  // v = h00 p0 + h10 dt m0 + h01 p1 + h11 dt m1, worked out by hand for each s.
  const Case cases[] = {
      {-1.f, 1.f},       // before the first key: its value
      {0.f, 1.f},        // on a key
      {0.5f, 1.96875f},  // s = 0.25: 0.84375 + 0.140625*4 + 0.15625*3 + 0.046875*2
      {1.f, 2.75f},      // s = 0.5: 0.5 + 0.125*4 + 0.5*3 + 0.125*2
      {1.5f, 3.15625f},  // s = 0.75: 0.15625 + 0.046875*4 + 0.84375*3 + 0.140625*2
      {2.f, 3.f},        // on the middle key
      {2.5f, 1.5f},      // flat tangents: the midpoint of 3 and 0
      {3.f, 0.f},
      {9.f, 0.f},  // after the last key: its value
  };
  for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-5f) << "t = " << k.t;

  EXPECT_FLOAT_EQ(FloatCurve::Linear(0.f, 2.f, 4.f, 10.f).Evaluate(1.f), 4.f);  // a straight line stays one
  EXPECT_FLOAT_EQ(FloatCurve::Constant(7.f).Evaluate(-3.f), 7.f);
  EXPECT_FLOAT_EQ(FloatCurve{}.Evaluate(1.f), 0.f);
}

TEST(AnimationClipTest, SamplesLinearAndCubicKeysAndWrapsLoops) {
  BoneTrack t{"Bone", {{0.f, Vec3(0.f)}, {1.f, Vec3(0.f, 1.f, 0.f)}, {2.f, Vec3(0.f)}}, {}};
  struct Case {
    Interpolation mode;
    bool loop;
    float time, expectedY;
  };
  // Cubic uses Catmull-Rom tangents: 1 at the first key (one-sided), 0 at the middle one,
  // so at t = 0.5 the Hermite value is 0.125 * 1 + 0.5 * 1 = 0.625.
  const Case cases[] = {
      {Interpolation::Linear, true, 0.5f, 0.5f},  {Interpolation::Linear, true, 2.5f, 0.5f},
      {Interpolation::Cubic, true, 0.5f, 0.625f}, {Interpolation::Cubic, true, 2.5f, 0.625f},
      {Interpolation::Cubic, false, 3.f, 0.f},    {Interpolation::Linear, false, -1.f, 0.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(t.SamplePosition(c.time, c.mode, c.loop, 2.f).y, c.expectedY, 1e-5f)
        << "t = " << c.time << " cubic " << (c.mode == Interpolation::Cubic) << " loop " << c.loop;

  BoneTrack r{"Bone", {}, {{0.f, kIdentityQuat}, {1.f, QuatAngleAxis(80.f, Vector3::right)}}};
  EXPECT_NEAR(QuatAngle(r.SampleRotation(0.5f, Interpolation::Linear, false, 1.f), QuatAngleAxis(40.f, Vector3::right)),
              0.f, 0.05f);
}
}  // namespace
