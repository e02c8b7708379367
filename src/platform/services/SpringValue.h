// A damped spring that carries a value towards an end value (the coin counter's
// bounce). It advances in fixed steps of 1/60 s by semi-implicit Euler, so the same
// frame times give the same values on every machine:
//   velocity += h * (-stiffness * (value - end) - damping * velocity) / mass
//   value    += h * velocity
// Evaluate(dt) takes ceil(dt / step) sub-steps, the last one shortened to what is left.
#pragma once

#include "platform/core/Fields.h"

struct SpringValue {
  float damping = 26.f;
  float mass = 1.f;
  float stiffness = 169.f;  // with damping 26 and mass 1: critically damped (26 = 2 * sqrt(169))
  float startValue = 0.f;
  float endValue = 0.f;
  float initialVelocity = 0.f;

  static constexpr float kStep = 1.f / 60.f;

  void Fields(FieldVisitor& v);

  // value = startValue, velocity = initialVelocity. Done by the first Evaluate().
  void Reset();
  // A new end value; the spring keeps its velocity.
  void UpdateEndValue(float end);
  // Advances by dt seconds and returns the value.
  float Evaluate(float dt);

  float value() const { return _value; }
  float velocity() const { return _velocity; }

 private:
  float _value = 0.f;
  float _velocity = 0.f;
  bool _initialized = false;
};
