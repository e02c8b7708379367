// A small software mixer: up to kMaxVoices sounds at once, each with its own gain,
// summed into interleaved float frames under a master volume and a mute switch. It
// knows nothing of devices; the AudioSystem calls Mix() from the device's callback
// (and holds the device lock around every other call).
#pragma once

#include <vector>

#include "platform/audio/Synth.h"

class Mixer {
 public:
  static constexpr int kMaxVoices = 16;

  explicit Mixer(int sampleRate = 44100);
  int sampleRate() const { return _rate; }

  // Starts a sound; when every voice is busy the oldest one gives way.
  void Play(SoundEffect sound, float volume = 1.f);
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
  // same mono mix), clamped to -1..1, and advances the voices.
  void Mix(float* out, int frames, int channels);

  const std::vector<float>& samples(SoundEffect s) const { return _sounds[int(s)]; }

 private:
  struct Voice {
    int sound;
    size_t position;
    float gain;
  };
  int _rate;
  std::vector<float> _sounds[kSoundEffectCount];
  std::vector<Voice> _voices;
  float _volume = 1.f;
  bool _muted = false;
};
