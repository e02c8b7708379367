#include "platform/services/SpringValue.h"

#include <algorithm>
#include <cmath>

void SpringValue::Fields(FieldVisitor& v) {
  Visit(v, "damping", damping);
  Visit(v, "mass", mass);
  Visit(v, "stiffness", stiffness);
  Visit(v, "startValue", startValue);
  Visit(v, "endValue", endValue);
  Visit(v, "initialVelocity", initialVelocity);
}

void SpringValue::Reset() {
  _value = startValue;
  _velocity = initialVelocity;
  _initialized = true;
}

void SpringValue::UpdateEndValue(float end) {
  if (!_initialized) Reset();
  endValue = end;
}

float SpringValue::Evaluate(float dt) {
  if (!_initialized) Reset();
  if (!(dt > 0.f)) return _value;
  // A mass of zero or less would divide by zero; such a spring does not move.
  if (!(mass > 0.f)) return _value;
  // A hair of tolerance so that 3 frames' worth (0.05 s) is 3 steps, not 3 and a sliver.
  const int steps = std::max(1, int(std::ceil(dt / kStep - 1e-4f)));
  float left = dt;
  for (int i = 0; i < steps; ++i) {
    const float h = i == steps - 1 ? left : kStep;
    left -= kStep;
    const float force = -stiffness * (_value - endValue) - damping * _velocity;
    _velocity += h * force / mass;
    _value += h * _velocity;
  }
  return _value;
}
