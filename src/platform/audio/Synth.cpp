#include "platform/audio/Synth.h"

#include <cmath>
#include <algorithm>
#include <cstdint>

namespace {
constexpr float kTwoPi = 6.28318530718f;

// A small xorshift for noise, seeded per sound.
struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed) {}
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.f - 1.f;
  }
};

// A 3 ms fade-in and fade-out keep every sound free of clicks at its edges.
void Edges(std::vector<float>& v, int rate) {
  const size_t n = std::min(v.size() / 2, size_t(rate * 0.003f));
  for (size_t i = 0; i < n; ++i) {
    const float k = float(i) / float(n);
    v[i] *= k;
    v[v.size() - 1 - i] *= k;
  }
}

float Triangle(float phase) {
  const float p = phase - std::floor(phase);
  return 4.f * std::fabs(p - 0.5f) - 1.f;
}
float Square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.f : -1.f; }
float Saw(float phase) { return 2.f * (phase - std::floor(phase)) - 1.f; }

std::vector<float> Shot(int rate) {
  // A launch: a falling whistle over a breathy rush and a low thump.
  const int n = int(rate * 0.35f);
  std::vector<float> v(static_cast<size_t>(n));
  Noise noise(0x5407u);
  float phase = 0.f, low = 0.f;
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / float(rate);
    const float f = 150.f + 750.f * std::exp(-t * 12.f);
    phase += f / float(rate);
    low += (noise.Next() - low) * 0.25f;
    const float thump = std::sin(kTwoPi * 70.f * t) * std::exp(-t * 30.f);
    v[size_t(i)] = (0.45f * std::sin(kTwoPi * phase) + 0.5f * low + 0.5f * thump) * std::exp(-t * 8.f);
  }
  return v;
}

std::vector<float> Burst(int rate) {
  // An explosion: low-passed noise that darkens as it decays, over a 55 Hz boom.
  const int n = int(rate * 0.6f);
  std::vector<float> v(static_cast<size_t>(n));
  Noise noise(0xB0057u);
  float low = 0.f;
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / float(rate);
    const float cutoff = 0.5f * std::exp(-t * 5.f) + 0.03f;
    low += (noise.Next() - low) * cutoff;
    const float boom = std::sin(kTwoPi * 55.f * t) * std::exp(-t * 9.f);
    v[size_t(i)] = (0.9f * low + 0.6f * boom) * std::exp(-t * 6.f);
  }
  return v;
}

std::vector<float> Click(int rate) {
  const int n = int(rate * 0.03f);
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / float(rate);
    v[size_t(i)] = 0.6f * Square(1800.f * t) * std::exp(-t * 180.f);
  }
  return v;
}

std::vector<float> Notes(int rate, const float* freqs, const float* lengths, int count, float (*wave)(float),
                         float decay) {
  std::vector<float> v;
  for (int k = 0; k < count; ++k) {
    const int n = int(rate * lengths[k]);
    for (int i = 0; i < n; ++i) {
      const float t = float(i) / float(rate);
      const float attack = std::min(1.f, t / 0.004f);
      v.push_back(0.5f * wave(freqs[k] * t) * attack * std::exp(-t * decay));
    }
  }
  return v;
}

std::vector<float> Coin(int rate) {
  const float f[] = {987.77f, 1318.51f};  // B5, E6
  const float l[] = {0.08f, 0.3f};
  return Notes(rate, f, l, 2, Square, 7.f);
}

std::vector<float> Win(int rate) {
  const float f[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C5 E5 G5 C6
  const float l[] = {0.12f, 0.12f, 0.12f, 0.5f};
  return Notes(rate, f, l, 4, Triangle, 3.f);
}

std::vector<float> Fail(int rate) {
  const float f[] = {392.f, 369.99f, 349.23f, 293.66f};  // G4 F#4 F4 D4
  const float l[] = {0.18f, 0.18f, 0.18f, 0.6f};
  return Notes(rate, f, l, 4, Saw, 2.5f);
}
}  // namespace

std::vector<float> SynthesizeSound(SoundEffect sound, int rate) {
  if (rate <= 0) return {};
  std::vector<float> v;
  switch (sound) {
    case SoundEffect::Shot: v = Shot(rate); break;
    case SoundEffect::Burst: v = Burst(rate); break;
    case SoundEffect::Click: v = Click(rate); break;
    case SoundEffect::Coin: v = Coin(rate); break;
    case SoundEffect::Win: v = Win(rate); break;
    case SoundEffect::Fail: v = Fail(rate); break;
  }
  Edges(v, rate);
  return v;
}
