// A small software mixer: up to kMaxVoices sounds at once, each with its own gain and
// pitch, and one music loop on a channel of its own, summed into interleaved float
// frames under a master volume and a mute switch, then through a limiter, so the
// output never clips however many sounds play at once.
// It knows nothing of devices; the AudioSystem calls Mix() from the device's callback
// (and holds the device lock around every other call), or once a frame for a recording.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/SoundBank.h"

class Mixer {
 public:
  static constexpr int kMaxVoices = 16;
  // At most this many voices of one sound: a crowd's footsteps or a run of ticks give
  // way among themselves and never take a bang's voice.
  static constexpr int kMaxSameSound = 4;

  // A mixer with a sound bank of its own.
  explicit Mixer(int sampleRate = 44100);
  // A mixer playing the sounds of a shared bank, at the bank's rate.
  explicit Mixer(std::shared_ptr<SoundBank> bank);
  int sampleRate() const { return _rate; }

  // The limiter's ceiling: no output sample is ever larger than this.
  static constexpr float kCeiling = 0.98f;
  // How fast the limiter's gain comes back to 1 once the peak has passed (seconds).
  static constexpr float kRelease = 0.12f;

  // Starts a sound; when kMaxSameSound of it are playing the oldest of them gives way,
  // and when every voice is busy the oldest one does. `pitch` plays it
  // faster and higher (2: an octave up, and half as long), clamped to 0.25..4.
  void Play(SoundEffect sound, float volume = 1.f, float pitch = 1.f);
  // Stops the sounds; the music plays on.
  void StopAll() { _voices.clear(); }
  int activeVoices() const { return int(_voices.size()); }

  // Master volume, 0..1 (values outside are clamped).
  void SetVolume(float volume);
  float volume() const { return _volume; }
  // Muted output is silent, but sounds keep playing underneath, so unmuting does not
  // replay or cut them.
  void SetMuted(bool muted) { _muted = muted; }
  bool muted() const { return _muted; }

  // The music: `loop` (a music sound) repeats on its own channel until another one
  // takes over, crossfading over kMusicFade; asking for the loop already playing
  // changes nothing, so a scene reloaded under the same theme plays on unbroken.
  void PlayMusic(SoundEffect loop);
  void StopMusic();
  bool musicPlaying() const { return _music.sound != nullptr; }
  SoundEffect music() const { return _musicSound; }
  // Samples into the loop now playing.
  size_t musicPosition() const { return _music.position; }
  // The music's own volume (0..1) and switch, under the master volume and mute. A
  // switched-off loop keeps its place, silent; both changes glide over a few ms.
  void SetMusicVolume(float volume);
  float musicVolume() const { return _musicVolume; }
  void SetMusicOn(bool on) { _musicOn = on; }
  bool musicOn() const { return _musicOn; }
  // Takes the music's loop (from its start), volume and switch from `other`: a
  // recording joining the device's mixer.
  void CopyMusicFrom(const Mixer& other);

  static constexpr float kMusicFade = 0.6f;  // seconds of a crossfade between loops
  // Ducking: while sounds play the music steps back, by up to kDuckDepth of its level
  // once their level reaches kDuckLevel, in about 15 ms, and comes back over ~0.4 s.
  static constexpr float kDuckDepth = 0.6f;
  static constexpr float kDuckLevel = 0.2f;
  // The music's gain now (its volume, switch and ducking together, before the master).
  float musicGain() const { return _musicGain; }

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
  struct MusicVoice {
    const std::vector<float>* sound = nullptr;
    size_t position = 0;
    float fade = 0.f;  // 0..1: how far the loop has faded in (or, leaving, how far it still sounds)
  };
  std::shared_ptr<SoundBank> _bank;
  int _rate;
  MusicVoice _music, _musicLeaving;
  SoundEffect _musicSound = SoundEffect::MusicMeadow;
  float _musicVolume = 1.f;
  bool _musicOn = true;
  float _musicGain = 0.f;
  float _duckLevel = 0.f;  // an envelope of the sounds' level
  std::vector<Voice> _voices;
  float _volume = 1.f;
  bool _muted = false;
  float _limiterGain = 1.f;
};
