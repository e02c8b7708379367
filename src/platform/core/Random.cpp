/*
 * Produces repeatable random numbers from a 128-bit state. Seed must set that state before any
 * draw, and each draw advances it through NextU32, so the order and number of draws decide all
 * later results. The Random and CosmeticRandom functions forward to two separate generators owned
 * by the current Engine, which must therefore exist.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace {
uint64_t SplitMix(uint64_t& x) {
  // Advances the caller's x as well, so two calls in a row give different words.
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
// k must be 1 to 31, since a shift by 32 is undefined.
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix(x), b = SplitMix(x);
  _s[0] = uint32_t(a);
  _s[1] = uint32_t(a >> 32);
  _s[2] = uint32_t(b);
  _s[3] = uint32_t(b >> 32);
  // From an all-zero state the steps in NextU32 would yield zero for ever.
  if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

uint32_t RandomGenerator::NextU32() {
  // The result and t both come from the old _s[1], so they are taken before the state changes. The
  // order of the XORs matters too, as later ones use words already updated.
  const uint32_t result = Rotl(_s[1] * 5, 7) * 9;
  const uint32_t t = _s[1] << 9;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 11);
  return result;
}

// The top 24 bits fit a float exactly, and the largest result is 16777215/16777216, so 1 is never
// reached.
float RandomGenerator::NextFloat01() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }

int RandomGenerator::Range(int min, int maxExclusive) {
  // An empty range returns without a draw, so the sequence does not move on.
  if (maxExclusive <= min) return min;
  const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
  // Scales the draw by the span and keeps the high 32 bits. For 10 to 20, a draw of 0x80000000
  // gives 5, hence 15. The 64-bit sums hold even the full int range.
  return int(int64_t(min) + int64_t((uint64_t(NextU32()) * span) >> 32));
}

float RandomGenerator::Range(float min, float max) {
  // 24 bits over the closed interval so that max itself can be drawn.
  const float t = float(NextU32() >> 8) * (1.0f / 16777215.0f);
  return min + (max - min) * t;
}

Vec2 RandomGenerator::InsideUnitCircle() {
  // Points of the square outside the circle are thrown away, which keeps the rest evenly spread.
  // About 79% are kept, so the number of draws varies from call to call.
  for (;;) {
    const Vec2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec3 RandomGenerator::InsideUnitSphere() {
  for (;;) {
    const Vec3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec3 RandomGenerator::OnUnitSphere() {
  for (;;) {
    const Vec3 p = InsideUnitSphere();
    const float l = glm::length(p);
    // Points close to the centre are drawn again, because dividing by a length near zero gives a
    // poor direction.
    if (l > 1e-3f) return p / l;
  }
}

void Random::InitState(uint64_t seed) {
  generator().Seed(seed);
  // The cosmetic stream restarts along with the main one, so one seed fixes both.
  CosmeticRandom::generator().Seed(CosmeticRandom::SeedFor(seed));
}
// Uses the closed range, so 1 can come up, unlike in NextFloat01.
float Random::value() { return generator().Range(0.f, 1.f); }
int Random::Range(int min, int maxExclusive) { return generator().Range(min, maxExclusive); }
float Random::Range(float min, float max) { return generator().Range(min, max); }
Vec2 Random::insideUnitCircle() { return generator().InsideUnitCircle(); }
Vec3 Random::onUnitSphere() { return generator().OnUnitSphere(); }
Vec3 Random::insideUnitSphere() { return generator().InsideUnitSphere(); }
RandomGenerator& Random::generator() { return Engine::Current().random(); }

// Any fixed change of the seed does; this one keeps seed 0 away from 0.
uint64_t CosmeticRandom::SeedFor(uint64_t seed) { return seed ^ 0x9E3779B97F4A7C15ull; }
float CosmeticRandom::Range(float min, float max) { return generator().Range(min, max); }
Vec3 CosmeticRandom::onUnitSphere() { return generator().OnUnitSphere(); }
Vec3 CosmeticRandom::insideUnitSphere() { return generator().InsideUnitSphere(); }
RandomGenerator& CosmeticRandom::generator() { return Engine::Current().cosmeticRandom(); }
