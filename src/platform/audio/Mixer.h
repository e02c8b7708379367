// A small software mixer: up to kMaxVoices sounds at once, each with its own gain and
// pitch, summed into interleaved float frames under a master volume and a mute switch,
// then through a limiter, so the output never clips however many sounds play at once.
// It knows nothing of devices; the AudioSystem calls Mix() from the device's callback
// (and holds the device lock around every other call), or once a frame for a recording.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/SoundBank.h"

class Mixer {
 public:
  static constexpr int kMaxVoices = 16;

  // A mixer with a sound bank of its own.
  explicit Mixer(int sampleRate = 44100);
  // A mixer playing the sounds of a shared bank, at the bank's rate.
  explicit Mixer(std::shared_ptr<SoundBank> bank);
  int sampleRate() const { return _rate; }

  // The limiter's ceiling: no output sample is ever larger than this.
  static constexpr float kCeiling = 0.98f;
  // How fast the limiter's gain comes back to 1 once the peak has passed (seconds).
  static constexpr float kRelease = 0.12f;

  // Starts a sound; when every voice is busy the oldest one gives way. `pitch` plays it
  // faster and higher (2: an octave up, and half as long), clamped to 0.25..4.
  void Play(SoundEffect sound, float volume = 1.f, float pitch = 1.f);
  void StopAll() { _voices.clear(); }
  int activeVoices() const { return int(_voices.size()); }

  // Master volume, 0..1 (values outside are clamped).
  void SetVolume(float volume);
  float volume() const { return _volume; }
  // Muted output is silent, but sounds keep playing underneath, so unmuting does not
  // replay or cut them.
  void SetMuted(bool muted) { _muted = muted; }
  bool muted() const { return _muted; }

  // Writes `frames` frames of `channels` interleaved samples (every channel gets the
  // same mono mix), limited to +-kCeiling, and advances the voices.
  void Mix(float* out, int frames, int channels);

  const std::vector<float>& samples(SoundEffect s) const { return _bank->Get(s); }
  // The limiter's gain now (1: not limiting).
  float limiterGain() const { return _limiterGain; }

 private:
  struct Voice {
    const std::vector<float>* sound;  // in the bank, which outlives the voice
    double position;  // in samples of the sound, fractional when the pitch is not 1
    float step;       // the pitch
    float gain;
  };
  std::shared_ptr<SoundBank> _bank;
  int _rate;
  std::vector<Voice> _voices;
  float _volume = 1.f;
  bool _muted = false;
  float _limiterGain = 1.f;
};
