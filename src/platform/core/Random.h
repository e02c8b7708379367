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

// A second stream, for what only looks or sounds different (particles, the pitch and
// volume of a sound): seeded from the same seed, so a run still repeats exactly, but
// kept apart so that an effect played or left out never changes the game's draws.
// Random::InitState reseeds it too.
namespace CosmeticRandom {
uint64_t SeedFor(uint64_t seed);
float Range(float min, float max);
Vec3 onUnitSphere();
Vec3 insideUnitSphere();
RandomGenerator& generator();
}  // namespace CosmeticRandom
