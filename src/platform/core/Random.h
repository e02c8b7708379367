// The one seeded random service. Game code draws every random number here, so a run
// with the same seed and inputs repeats exactly. The generator is xoshiro128**, the
// same on every platform and compiler.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // [0, 1)
  float NextFloat01();
  // min <= n < max; returns min when max <= min.
  int Range(int min, int maxExclusive);
  // min <= x <= max
  float Range(float min, float max);
  Vec2 InsideUnitCircle();
  Vec3 OnUnitSphere();
  Vec3 InsideUnitSphere();

 private:
  uint32_t _s[4];
};

// The engine's generator, seeded by --seed (0 by default).
namespace Random {
void InitState(uint64_t seed);
float value();  // [0, 1]
int Range(int min, int maxExclusive);
float Range(float min, float max);
Vec2 insideUnitCircle();
Vec3 onUnitSphere();
Vec3 insideUnitSphere();
RandomGenerator& generator();
}  // namespace Random
