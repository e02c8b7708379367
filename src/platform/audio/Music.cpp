// The music: one short loop a theme, written as four bars of a small tune (a pad of
// chords, a bass, a lead and light percussion) and rendered into a buffer whose end
// leads into its beginning, so the mixer can repeat it for as long as a scene is up.
// Every note's tail that runs past the end wraps round to the start of the buffer,
// where the next repeat needs it. The pad never rests, so the loop has no silent
// stretch of its own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/Synth.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;

// A sine by table: a loop is a few hundred thousand samples of a dozen oscillators,
// and a table with linear steps between its entries is several times quicker than the
// library's sine. Phases here are never negative (frequency times time).
struct SineTable {
  float t[4097];
  SineTable() {
    for (int i = 0; i <= 4096; ++i) t[i] = float(std::sin(double(i) / 4096.0 * 6.283185307179586));
  }
};
const SineTable kSine;
inline float Sine(float phase) {
  const float p = phase * 4096.f;
  const int64_t whole = int64_t(p);
  const float f = p - float(whole);
  const int i = int(whole & 4095);
  return kSine.t[i] + (kSine.t[i + 1] - kSine.t[i]) * f;
}
float Triangle(float phase) {
  const float p = phase - std::floor(phase);
  return 4.f * std::fabs(p - 0.5f) - 1.f;
}
float Saw(float phase) { return 2.f * (phase - std::floor(phase)) - 1.f; }

float Midi(int note) { return 440.f * std::pow(2.f, float(note - 69) / 12.f); }

struct Noise {
  uint32_t s;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s) / 2147483648.f - 1.f;
  }
};

enum class Lead { Pluck, Oud, Bell, Flute };
enum class Drums { None, KickAndShaker, HandDrum, SoftKick };

constexpr int kRest = -1;
struct Song {
  float bpm;
  int chords[4][3];  // the pad's notes, a chord a bar (MIDI numbers)
  int bass[4];       // the bass's root a bar
  bool walkingBass;  // root and fifth on the beats, or one long note a bar
  int lead[32];      // eighth notes over the four bars; kRest for a rest
  Lead lead_wave;
  float leadDecay;  // how fast a lead note dies away (1/s)
  Drums drums;
  uint32_t seed;
};

// Meadow: a bright walk in C major.
constexpr Song kMeadow{104.f,
                       {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}},
                       {36, 33, 41, 43},
                       true,
                       {72, kRest, 76, 79, 76, kRest, 74, 72, 69, kRest, 72, 76, 74, 72, 69, kRest,
                        65, 69, 72, kRest, 77, 76, 74, 72, 71, kRest, 74, kRest, 79, 77, 74, 71},
                       Lead::Pluck,
                       6.f,
                       Drums::KickAndShaker,
                       0x3EAD0u};
// Desert: D with a flat second and a raised third, over a hand drum.
constexpr Song kDesert{92.f,
                       {{50, 54, 57}, {51, 55, 58}, {50, 54, 57}, {48, 51, 55}},
                       {38, 39, 38, 36},
                       false,
                       {74, 75, 78, kRest, 79, 78, 75, 74, 75, kRest, 79, 78, 75, kRest, 74, kRest,
                        81, 79, 78, 79, 81, kRest, 82, 81, 79, 78, 75, kRest, 74, kRest, kRest, kRest},
                       Lead::Oud,
                       7.f,
                       Drums::HandDrum,
                       0xDE5E2u};
// Snow: slow bells over soft open chords, no drums.
constexpr Song kSnow{72.f,
                     {{57, 60, 64}, {55, 60, 64}, {55, 59, 62}, {57, 60, 64}},
                     {41, 36, 43, 45},
                     false,
                     {81, kRest, kRest, 84, kRest, kRest, 88, kRest, 84, kRest, kRest, 79, kRest, kRest, 76, kRest,
                      79, kRest, kRest, 83, kRest, kRest, 86, kRest, 84, kRest, kRest, 81, kRest, kRest, kRest, kRest},
                     Lead::Bell,
                     2.5f,
                     Drums::None,
                     0x5A0Au};
// Dusk: a warm, unhurried E minor.
constexpr Song kDusk{84.f,
                     {{52, 55, 59}, {48, 52, 55}, {50, 54, 57}, {47, 50, 54}},
                     {40, 36, 38, 35},
                     true,
                     {76, kRest, 79, kRest, 78, 76, 74, kRest, 72, kRest, kRest, 76, 74, kRest, 72, 71,
                      74, kRest, 78, kRest, 81, 79, 78, 74, 71, kRest, kRest, kRest, 74, kRest, 71, kRest},
                     Lead::Flute,
                     3.5f,
                     Drums::SoftKick,
                     0xD05Cu};

class Loop {
 public:
  Loop(int rate, float seconds) : _rate(rate), _v(size_t(std::max(1.f, std::round(float(rate) * seconds)))) {}
  // Adds `f(t)` for t in [0, length) seconds from `start` seconds, wrapping round.
  template <class F>
  void Add(float start, float length, F f) {
    const int64_t i0 = int64_t(std::llround(double(start) * _rate));
    const int64_t n = int64_t(double(length) * _rate);
    const size_t size = _v.size();
    size_t at = size_t(i0) % size;
    const float dt = 1.f / float(_rate);
    for (int64_t i = 0; i < n; ++i) {
      _v[at] += f(float(i) * dt);
      if (++at == size) at = 0;
    }
  }
  std::vector<float>& samples() { return _v; }

 private:
  int _rate;
  std::vector<float> _v;
};

float LeadVoice(Lead wave, float f, float t, float decay) {
  const float attack = std::min(1.f, t / (wave == Lead::Flute ? 0.04f : 0.004f));
  const float env = attack * std::exp(-t * decay);
  switch (wave) {
    case Lead::Pluck: return (Triangle(f * t) + 0.3f * Sine(2.f * f * t) * std::exp(-t * 8.f)) * env;
    case Lead::Oud: {
      // A bright plucked string that mellows as it rings.
      const float bright = std::exp(-t * 14.f);
      return (Sine(f * t) + 0.5f * bright * Saw(f * t) + 0.3f * Sine(2.f * f * t)) * env;
    }
    case Lead::Bell:
      return (Sine(f * t) + 0.35f * Sine(2.76f * f * t) * std::exp(-t * 5.f) +
              0.2f * Sine(5.4f * f * t) * std::exp(-t * 9.f)) *
             env;
    case Lead::Flute:
      return (Sine(f * t) + 0.15f * Sine(2.f * f * t) + 0.1f * Triangle(f * t)) *
             (1.f + 0.03f * Sine(5.f * t)) * env;
  }
  return 0.f;
}

// The loop as a list of notes, each added into the buffer by one job, in a fixed
// order (the percussion's noise is drawn in that order): rendered all at once or a few
// jobs at a time, the samples are the same.
class SongRender {
 public:
  SongRender(const Song& s, int rate) : _rate(rate), _loop(rate, LoopSeconds(s)), _noise{s.seed} {
    const float beat = 60.f / s.bpm;
    const float bar = 4.f * beat;
    Noise* noise = &_noise;

    // The pad: each bar's chord swells in and fades out over the next bar's start, so
    // there is always a chord sounding.
    for (int b = 0; b < 4; ++b)
      for (int k = 0; k < 3; ++k) {
        const float f = Midi(s.chords[b][k]);
        const float length = bar + 0.8f;
        AddJob(length, [=](Loop& loop) {
          loop.Add(float(b) * bar, length, [&](float t) {
            const float env = std::min(1.f, t / 0.35f) * std::min(1.f, (length - t) / 0.8f);
            const float shimmer = 1.f + 0.15f * Sine(0.5f * t + 0.3f * float(k));
            return 0.11f * env * shimmer * (Sine(f * t) + 0.6f * Sine(1.004f * f * t) + 0.2f * Sine(2.f * f * t));
          });
        });
      }

    // The bass.
    for (int b = 0; b < 4; ++b) {
      const float root = Midi(s.bass[b]);
      if (s.walkingBass) {
        for (int q = 0; q < 4; ++q) {
          const float f = q % 2 == 0 ? root : root * 1.4983f;  // the fifth on the off beats
          AddJob(beat * 0.95f, [=](Loop& loop) {
            loop.Add(float(b) * bar + float(q) * beat, beat * 0.95f, [&](float t) {
              const float env =
                  std::min(1.f, t / 0.01f) * std::exp(-t * 3.f) * std::min(1.f, (beat * 0.95f - t) / 0.05f);
              return 0.32f * env * (Sine(f * t) + 0.25f * Triangle(f * t));
            });
          });
        }
      } else {
        AddJob(bar, [=](Loop& loop) {
          loop.Add(float(b) * bar, bar, [&](float t) {
            const float env =
                std::min(1.f, t / 0.05f) * std::min(1.f, (bar - t) / 0.2f) * (0.7f + 0.3f * std::exp(-t * 2.f));
            return 0.22f * env * (Sine(root * t) + 0.2f * Sine(2.f * root * t));
          });
        });
      }
    }

    // The lead: each eighth note rings for up to two beats.
    for (int i = 0; i < 32; ++i) {
      if (s.lead[i] == kRest) continue;
      const float f = Midi(s.lead[i]);
      const float length = 2.f * beat;
      const Lead wave = s.lead_wave;
      const float decay = s.leadDecay;
      AddJob(length, [=](Loop& loop) {
        loop.Add(float(i) * 0.5f * beat, length, [&](float t) {
          return 0.2f * LeadVoice(wave, f, t, decay) * std::min(1.f, (length - t) / 0.05f);
        });
      });
    }

    // The percussion.
    const Drums drums = s.drums;
    for (int q = 0; q < 16 && drums != Drums::None; ++q) {
      const float at = float(q) * beat;
      const bool kick = drums == Drums::KickAndShaker || (drums == Drums::SoftKick && q % 2 == 0);
      if (kick)
        AddJob(0.25f, [=](Loop& loop) {
          loop.Add(at, 0.25f, [&](float t) {
            const float level = drums == Drums::SoftKick ? 0.25f : 0.35f;
            return level * Sine((50.f + 70.f * std::exp(-t * 30.f)) * t) * std::exp(-t * 16.f);
          });
        });
      if (drums == Drums::KickAndShaker)
        AddJob(0.08f, [=](Loop& loop) {
          float low = 0.f;
          loop.Add(at + 0.5f * beat, 0.08f, [&](float t) {
            const float n = noise->Next();
            low += (n - low) * 0.3f;
            return 0.12f * (n - low) * std::exp(-t * 45.f);
          });
        });
      if (drums == Drums::HandDrum) {
        // Doum on the beat, two light teks after it.
        AddJob(0.3f, [=](Loop& loop) {
          loop.Add(at, 0.3f, [&](float t) {
            return (q % 4 == 0 ? 0.35f : 0.2f) * Sine((95.f + 40.f * std::exp(-t * 25.f)) * t) * std::exp(-t * 11.f);
          });
        });
        for (float off : {0.5f, 0.75f}) {
          if (q % 2 == 1 && off == 0.75f) continue;
          AddJob(0.06f, [=](Loop& loop) {
            loop.Add(at + off * beat, 0.06f, [&](float t) {
              return 0.12f * (Sine(620.f * t) + 0.6f * noise->Next()) * std::exp(-t * 60.f);
            });
          });
        }
      }
      if (drums == Drums::SoftKick && q % 4 == 3)
        AddJob(0.05f, [=](Loop& loop) {
          loop.Add(at, 0.05f, [&](float t) { return 0.07f * noise->Next() * std::exp(-t * 70.f); });
        });
    }
  }
  SongRender(const SongRender&) = delete;
  SongRender& operator=(const SongRender&) = delete;

  // Runs jobs while they fit in about `samples` samples added (at least one job).
  void Step(int64_t samples) {
    int64_t done = 0;
    while (_next < _jobs.size() && (done == 0 || done + _jobs[_next].samples <= samples)) {
      _jobs[_next].run(_loop);
      done += _jobs[_next].samples;
      ++_next;
    }
  }
  bool complete() const { return _next == _jobs.size(); }

  // The whole loop at its peak; once every job has run.
  std::vector<float> Take() {
    std::vector<float>& v = _loop.samples();
    float largest = 0.f;
    for (float x : v) largest = std::max(largest, std::fabs(x));
    if (largest > 0.f)
      for (float& x : v) x *= kMusicPeak / largest;
    return std::move(v);
  }

 private:
  struct Job {
    int64_t samples;
    std::function<void(Loop&)> run;
  };
  void AddJob(float seconds, std::function<void(Loop&)> run) {
    _jobs.push_back({int64_t(double(seconds) * _rate), std::move(run)});
  }

  static float LoopSeconds(const Song& s) {
    const float beat = 60.f / s.bpm;
    const float bar = 4.f * beat;
    return 4.f * bar;
  }

  int _rate;
  Loop _loop;
  Noise _noise;
  std::vector<Job> _jobs;
  size_t _next = 0;
};

const Song* SongOf(SoundEffect music) {
  switch (music) {
    case SoundEffect::MusicMeadow: return &kMeadow;
    case SoundEffect::MusicDesert: return &kDesert;
    case SoundEffect::MusicSnow: return &kSnow;
    case SoundEffect::MusicDusk: return &kDusk;
    default: return nullptr;
  }
}
}  // namespace

std::vector<float> SynthesizeMusic(SoundEffect music, int rate) { return MusicRenderer(music, rate).Take(); }

struct MusicRenderer::Impl {
  Impl(const Song& s, int rate) : render(s, rate) {}
  SongRender render;
};

MusicRenderer::MusicRenderer(SoundEffect music, int rate) {
  if (const Song* s = SongOf(music); s && rate > 0) _impl = std::make_unique<Impl>(*s, rate);
}

MusicRenderer::~MusicRenderer() = default;

void MusicRenderer::Step(int64_t samples) {
  if (_impl) _impl->render.Step(samples);
}

bool MusicRenderer::complete() const { return !_impl || _impl->render.complete(); }

std::vector<float> MusicRenderer::Take() {
  if (!_impl) return {};
  _impl->render.Step(int64_t(1) << 40);
  return _impl->render.Take();
}
