#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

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

// A sound of `seconds` whose samples a function of time (and the sample index) gives.
template <class F>
std::vector<float> Make(int rate, float seconds, F f) {
  const int n = int(float(rate) * seconds);
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = f(float(i) / float(rate));
  return v;
}

// A one-pole low-pass: `k` (0..1) is how far the output moves to the input a sample.
struct LowPass {
  float y = 0.f;
  float operator()(float x, float k) { return y += (x - y) * k; }
};

std::vector<float> Glance(int rate) {
  // A light metallic tink: two inharmonic partials bending down a little.
  return Make(rate, 0.2f, [](float t) {
    const float bend = 1.f - 0.08f * std::min(1.f, t / 0.2f);
    const float ring = std::sin(kTwoPi * 2300.f * bend * t) + 0.6f * std::sin(kTwoPi * 3410.f * bend * t);
    return ring * std::exp(-t * 28.f);
  });
}

std::vector<float> Crack(int rate) {
  // Something brittle breaking: a sharp crack of bright noise, then a glassy ring.
  Noise noise(0xC4AC3u);
  LowPass lp;
  return Make(rate, 0.45f, [&](float t) {
    const float n = noise.Next();
    const float bright = n - lp(n, 0.2f);
    const float crack = bright * std::exp(-t * 45.f);
    const float ring = (std::sin(kTwoPi * 1760.f * t) + 0.5f * std::sin(kTwoPi * 2637.f * t)) * std::exp(-t * 9.f);
    return 1.2f * crack + 0.35f * ring;
  });
}

std::vector<float> Collapse(int rate) {
  // A heap falling in: a darkening rumble over a pitch that drops from 130 to 45 Hz,
  // with a few knocks of voxels landing.
  Noise noise(0xC011Au);
  LowPass lp;
  float phase = 0.f;
  const float dt = 1.f / float(rate);
  return Make(rate, 0.9f, [&](float t) {
    const float f = 45.f + 85.f * std::exp(-t * 4.f);
    phase += f * dt;
    const float rumble = lp(noise.Next(), 0.08f * std::exp(-t * 2.f) + 0.01f);
    float knocks = 0.f;
    for (float at : {0.12f, 0.27f, 0.41f, 0.58f})
      if (t >= at) knocks += std::sin(kTwoPi * 180.f * (t - at)) * std::exp(-(t - at) * 40.f);
    return (0.7f * std::sin(kTwoPi * phase) + 1.6f * rumble + 0.3f * knocks) * std::exp(-t * 3.f);
  });
}

std::vector<float> VillagerDeath(int rate) {
  // A short falling "oh-oh": two soft notes sliding down, with a little vibrato.
  float phase = 0.f;
  const float dt = 1.f / float(rate);
  return Make(rate, 0.5f, [&](float t) {
    const float base = t < 0.2f ? 622.25f : 466.16f;  // D#5 then A#4
    const float local = t < 0.2f ? t : t - 0.2f;
    const float f = base * (1.f - 0.06f * local) * (1.f + 0.012f * std::sin(kTwoPi * 7.f * t));
    phase += f * dt;
    const float env = std::min(1.f, local / 0.01f) * std::exp(-local * (t < 0.2f ? 9.f : 6.f));
    return (std::sin(kTwoPi * phase) + 0.25f * std::sin(2.f * kTwoPi * phase)) * env;
  });
}

std::vector<float> Cheer(int rate) {
  // A bright rising three-note chime: E5 G#5 B5.
  return Make(rate, 0.45f, [](float t) {
    const float notes[] = {659.25f, 830.61f, 987.77f};
    float v = 0.f;
    for (int k = 0; k < 3; ++k) {
      const float at = 0.07f * float(k);
      if (t < at) continue;
      const float u = t - at;
      v += (std::sin(kTwoPi * notes[k] * u) + 0.3f * std::sin(kTwoPi * 2.f * notes[k] * u)) *
           std::min(1.f, u / 0.004f) * std::exp(-u * 8.f);
    }
    return v;
  });
}

std::vector<float> PlayerHit(int rate) {
  // A heavy blow: a deep thud and a short, rough low buzz.
  Noise noise(0x41717u);
  LowPass lp;
  return Make(rate, 0.55f, [&](float t) {
    const float thud = std::sin(kTwoPi * (60.f + 60.f * std::exp(-t * 20.f)) * t) * std::exp(-t * 10.f);
    const float buzz = std::tanh(3.f * Saw(98.f * t)) * std::exp(-t * 7.f);
    const float grit = lp(noise.Next(), 0.15f) * std::exp(-t * 14.f);
    return thud + 0.35f * buzz + 0.8f * grit;
  });
}

std::vector<float> Reload(int rate) {
  // A launcher taking its next missile: a soft clack, then a crisp click.
  Noise noise(0x2E10Du);
  LowPass lp;
  return Make(rate, 0.22f, [&](float t) {
    const float n = noise.Next();
    const float low = lp(n, 0.3f);
    float v = 0.f;
    if (t < 0.08f) v += (0.8f * low + 0.5f * std::sin(kTwoPi * 420.f * t)) * std::exp(-t * 60.f);
    if (t >= 0.09f) {
      const float u = t - 0.09f;
      v += ((n - low) * 0.9f + 0.6f * std::sin(kTwoPi * 2600.f * u)) * std::exp(-u * 70.f);
    }
    return v;
  });
}

std::vector<float> Rainbow(int rate) {
  // A shimmering sparkle that sweeps up: a glissando of sines with twinkles on top.
  float phase = 0.f;
  const float dt = 1.f / float(rate);
  return Make(rate, 0.75f, [&](float t) {
    const float f = 700.f * std::pow(2.f, t * 2.2f);
    phase += f * dt;
    const float sweep = std::sin(kTwoPi * phase) + 0.4f * std::sin(kTwoPi * 1.5f * phase);
    const float twinkle = std::sin(kTwoPi * 3135.96f * t) * (0.5f + 0.5f * std::sin(kTwoPi * 18.f * t));
    const float env = std::min(1.f, t / 0.03f) * std::exp(-t * 3.5f);
    return (sweep + 0.35f * twinkle) * env;
  });
}

// A breathy whoosh whose pitch and brightness glide from `from` to `to` Hz.
std::vector<float> Whoosh(int rate, float seconds, float from, float to, uint32_t seed) {
  Noise noise(seed);
  LowPass lp;
  float phase = 0.f;
  const float dt = 1.f / float(rate);
  return Make(rate, seconds, [&](float t) {
    const float p = t / seconds;
    const float f = from * std::pow(to / from, p);
    phase += f * dt;
    const float air = lp(noise.Next(), std::min(0.5f, f / 3000.f));
    const float env = std::sin(Mathf::PI * p) * std::sin(Mathf::PI * p);
    return (0.5f * std::sin(kTwoPi * phase) + 1.3f * air) * env;
  });
}

std::vector<float> PropBreak(int rate) {
  // Wood splintering: a burst of knocks, each a band of noise at its own pitch.
  Noise noise(0x9209Bu);
  LowPass lp1, lp2;
  return Make(rate, 0.4f, [&](float t) {
    const float n = noise.Next();
    const float band = lp1(n, 0.35f) - lp2(n, 0.05f);
    float grains = 0.f;
    for (float at : {0.f, 0.035f, 0.08f, 0.14f, 0.21f})
      if (t >= at) grains += std::exp(-(t - at) * 55.f);
    const float knock = std::sin(kTwoPi * 240.f * t) * std::exp(-t * 25.f);
    return 1.5f * band * grains * std::exp(-t * 4.f) + 0.4f * knock;
  });
}

std::vector<float> CrateLand(int rate) {
  // A crate hitting the ground: a dull thump and a short wooden rattle.
  Noise noise(0xC2A7Eu);
  LowPass lp;
  return Make(rate, 0.32f, [&](float t) {
    const float thump = std::sin(kTwoPi * (70.f + 50.f * std::exp(-t * 30.f)) * t) * std::exp(-t * 14.f);
    const float rattle = lp(noise.Next(), 0.25f) * std::exp(-t * 30.f);
    return thump + 0.9f * rattle;
  });
}

std::vector<float> Warning(int rate) {
  // Two alert beeps, high then low, with soft edges so they call out without biting.
  return Make(rate, 0.5f, [](float t) {
    const bool first = t < 0.22f;
    const float u = first ? t : t - 0.25f;
    if (u < 0.f) return 0.f;
    const float f = first ? 987.77f : 739.99f;  // B5 then F#5
    const float env = std::min(1.f, u / 0.01f) * std::min(1.f, std::max(0.f, (0.22f - u) / 0.03f));
    return (std::sin(kTwoPi * f * u) + 0.3f * Triangle(2.f * f * u)) * env;
  });
}

std::vector<float> Purchase(int rate) {
  // A till's ka-ching: a short metallic chack, then a bright two-note chime.
  Noise noise(0x9C4A5u);
  LowPass lp;
  return Make(rate, 0.55f, [&](float t) {
    const float n = noise.Next();
    const float chack = (n - lp(n, 0.25f)) * std::exp(-t * 50.f);
    float chime = 0.f;
    const float notes[] = {1318.51f, 1975.53f};  // E6, B6
    for (int k = 0; k < 2; ++k) {
      const float at = 0.06f + 0.07f * float(k);
      if (t < at) continue;
      const float u = t - at;
      chime += std::sin(kTwoPi * notes[k] * u) * std::min(1.f, u / 0.003f) * std::exp(-u * 7.f);
    }
    return 0.9f * chack + 0.6f * chime;
  });
}

std::vector<float> Hit(int rate) {
  // The player's "got it": a tight wooden thock under a bright pop that leaps a fifth.
  Noise noise(0x417u);
  LowPass lp;
  return Make(rate, 0.25f, [&](float t) {
    const float thock = (std::sin(kTwoPi * 330.f * t) + 0.6f * lp(noise.Next(), 0.3f)) * std::exp(-t * 45.f);
    const float f = t < 0.05f ? 1318.51f : 1975.53f;  // E6, then B6
    const float u = t < 0.05f ? t : t - 0.05f;
    const float pop = (std::sin(kTwoPi * f * u) + 0.25f * std::sin(kTwoPi * 2.f * f * u)) * std::min(1.f, u / 0.002f) *
                      std::exp(-u * (t < 0.05f ? 30.f : 16.f));
    return 0.8f * thock + 0.7f * pop;
  });
}

std::vector<float> WrongHit(int rate) {
  // An error the ear knows at once: two dull, detuned low buzzes, the second lower.
  return Make(rate, 0.36f, [](float t) {
    const bool first = t < 0.15f;
    const float u = first ? t : t - 0.18f;
    if (u < 0.f) return 0.f;
    const float f = first ? 196.f : 164.81f;  // G3, then E3
    const float env = std::min(1.f, u / 0.006f) * std::min(1.f, std::max(0.f, (0.16f - u) / 0.04f));
    const float buzz = 0.5f * (Square(f * u) + Square(1.012f * f * u));
    return std::tanh(1.5f * buzz) * env;
  });
}

// A two-pole resonator (a band-pass around `freq` Hz): shapes a buzz into a vowel.
struct Resonator {
  float a1, a2, gain, y1 = 0.f, y2 = 0.f;
  Resonator(float freq, float bandwidth, int rate) {
    const float r = std::exp(-Mathf::PI * bandwidth / float(rate));
    a1 = 2.f * r * std::cos(kTwoPi * freq / float(rate));
    a2 = -r * r;
    gain = 1.f - r;
  }
  float operator()(float x) {
    const float y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

std::vector<float> Scream(int rate) {
  // A villager's "aaah!": a voiced buzz through the formants of an open vowel, its
  // pitch leaping up and sliding down with a frightened vibrato.
  Resonator f1(800.f, 90.f, rate), f2(1250.f, 110.f, rate), f3(2600.f, 160.f, rate);
  Noise noise(0x5C4EAu);
  float phase = 0.f;
  const float dt = 1.f / float(rate);
  return Make(rate, 0.6f, [&](float t) {
    const float contour = 520.f + 260.f * std::min(1.f, t / 0.08f) - 200.f * std::max(0.f, t - 0.25f);
    const float f = contour * (1.f + 0.035f * std::sin(kTwoPi * 9.f * t));
    phase += f * dt;
    const float voice = Saw(phase) + 0.15f * noise.Next();
    const float env = std::min(1.f, t / 0.03f) * std::min(1.f, std::max(0.f, (0.6f - t) / 0.2f));
    return (f1(voice) + 0.7f * f2(voice) + 0.25f * f3(voice)) * env;
  });
}


std::vector<float> PartBurst(int rate) {
  // A part crumbling: a soft patter of voxels, short grains of dull noise each at its
  // own pitch, over a muffled pop. Soft, so that it sits under the missile's bang.
  Noise noise(0x9A27Bu);
  LowPass lp1, lp2, body;
  return Make(rate, 0.42f, [&](float t) {
    const float n = noise.Next();
    const float band = lp1(n, 0.22f) - lp2(n, 0.03f);
    float grains = 0.f;
    for (float at : {0.f, 0.03f, 0.055f, 0.09f, 0.13f, 0.18f, 0.24f, 0.31f})
      if (t >= at) grains += std::exp(-(t - at) * 70.f);
    const float pop = body(n, 0.04f) * std::exp(-t * 18.f);
    return (1.4f * band * grains + 2.5f * pop) * std::exp(-t * 5.f);
  });
}

std::vector<float> Footstep(int rate) {
  // A heavy foot on earth: a low, short thud with a scuff of grit after it.
  Noise noise(0xF007u);
  LowPass lp, grit;
  return Make(rate, 0.16f, [&](float t) {
    const float thud = std::sin(kTwoPi * (55.f + 40.f * std::exp(-t * 40.f)) * t) * std::exp(-t * 32.f);
    const float n = noise.Next();
    const float scuff = (lp(n, 0.3f) - grit(n, 0.05f)) * std::exp(-std::fabs(t - 0.03f) * 60.f);
    return thud + 0.7f * scuff;
  });
}

std::vector<float> Tick(int rate) {
  // One coin of the reward counted: a tiny bright tick, a high sine with no tail.
  return Make(rate, 0.04f, [](float t) {
    return (std::sin(kTwoPi * 2793.83f * t) + 0.4f * std::sin(kTwoPi * 4186.f * t)) * std::exp(-t * 110.f);
  });
}

std::vector<float> Star(int rate) {
  // A star lighting up: a bell-like chime, A5 with a soft inharmonic shimmer, ringing on.
  return Make(rate, 0.9f, [](float t) {
    const float f = 880.f;
    const float bell = std::sin(kTwoPi * f * t) + 0.5f * std::sin(kTwoPi * 2.f * f * t) * std::exp(-t * 4.f) +
                       0.25f * std::sin(kTwoPi * 2.76f * f * t) * std::exp(-t * 7.f);
    return bell * std::min(1.f, t / 0.003f) * std::exp(-t * 4.5f);
  });
}

std::vector<float> ScreenOpen(int rate) {
  // A screen sliding in: a soft airy swish rising, landing on a warm two-note pluck.
  Noise noise(0x5C2EEu);
  LowPass lp;
  return Make(rate, 0.45f, [&](float t) {
    const float p = std::min(1.f, t / 0.16f);
    const float air = lp(noise.Next(), 0.02f + 0.15f * p) * std::sin(Mathf::PI * p);
    float pluck = 0.f;
    const float notes[] = {523.25f, 783.99f};  // C5, G5
    for (int k = 0; k < 2; ++k) {
      const float at = 0.12f + 0.06f * float(k);
      if (t < at) continue;
      const float u = t - at;
      pluck += Triangle(notes[k] * u) * std::min(1.f, u / 0.004f) * std::exp(-u * 11.f);
    }
    return 1.6f * air + 0.5f * pluck;
  });
}

// Scales a sound so that its largest sample is `peak`.
void Normalize(std::vector<float>& v, float peak) {
  float largest = 0.f;
  for (float x : v) largest = std::max(largest, std::fabs(x));
  if (largest <= 0.f) return;
  const float k = peak / largest;
  for (float& x : v) x *= k;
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
    case SoundEffect::Glance: v = Glance(rate); break;
    case SoundEffect::Crack: v = Crack(rate); break;
    case SoundEffect::Collapse: v = Collapse(rate); break;
    case SoundEffect::VillagerDeath: v = VillagerDeath(rate); break;
    case SoundEffect::Cheer: v = Cheer(rate); break;
    case SoundEffect::PlayerHit: v = PlayerHit(rate); break;
    case SoundEffect::Reload: v = Reload(rate); break;
    case SoundEffect::Rainbow: v = Rainbow(rate); break;
    case SoundEffect::SlowIn: v = Whoosh(rate, 0.6f, 520.f, 110.f, 0x510E1u); break;
    case SoundEffect::SlowOut: v = Whoosh(rate, 0.5f, 140.f, 640.f, 0x510E2u); break;
    case SoundEffect::PropBreak: v = PropBreak(rate); break;
    case SoundEffect::CrateLand: v = CrateLand(rate); break;
    case SoundEffect::Warning: v = Warning(rate); break;
    case SoundEffect::Purchase: v = Purchase(rate); break;
    case SoundEffect::Hit: v = Hit(rate); break;
    case SoundEffect::WrongHit: v = WrongHit(rate); break;
    case SoundEffect::Scream: v = Scream(rate); break;
    case SoundEffect::PartBurst: v = PartBurst(rate); break;
    case SoundEffect::Footstep: v = Footstep(rate); break;
    case SoundEffect::Tick: v = Tick(rate); break;
    case SoundEffect::Star: v = Star(rate); break;
    case SoundEffect::ScreenOpen: v = ScreenOpen(rate); break;
    case SoundEffect::MusicMeadow:
    case SoundEffect::MusicDesert:
    case SoundEffect::MusicSnow:
    case SoundEffect::MusicDusk:
      // Made seamless and at its own level there; no fades at its edges, which would
      // click at every repeat.
      return SynthesizeMusic(sound, rate);
  }
  // Quiet ticks stay quiet; the big moments may be louder.
  const float peak = sound == SoundEffect::Click || sound == SoundEffect::Tick || sound == SoundEffect::Footstep
                         ? 0.4f
                     : sound == SoundEffect::Glance ? 0.45f
                     : sound == SoundEffect::Reload ? 0.45f
                     : sound == SoundEffect::Burst || sound == SoundEffect::Collapse || sound == SoundEffect::PlayerHit
                         ? 0.7f
                         : 0.6f;
  Normalize(v, peak);
  Edges(v, rate);
  return v;
}
