// A float curve: keys with in and out tangents, evaluated as a cubic Hermite spline
// between keys and clamped to the first and last key's value outside them.
#pragma once

#include <cstddef>
#include <vector>

struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
};

struct FloatCurve {
  std::vector<Keyframe> keys;  // sorted by time

  float Evaluate(float t) const;
  bool empty() const { return keys.empty(); }
  // A straight line from (t0, v0) to (t1, v1), the usual default of a tuning curve.
  static FloatCurve Linear(float t0, float v0, float t1, float v1);
  static FloatCurve Constant(float v);
};
