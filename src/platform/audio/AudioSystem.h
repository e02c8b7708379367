// The audio device and the game's one mixer. Opening the device may fail (no sound
// card, no server): the game then runs silent, with one warning. Headless runs use
// SDL's "dummy" driver, which consumes samples without playing them.
//
// Mixing happens on SDL's audio thread in the device callback; nothing in the frame
// waits for it or reads back from it, so sound never changes how a frame runs.
//
// A recording (StartRecording) is a second mixer that hears every Play and is mixed on
// the main thread at the end of each frame, for exactly that frame's unscaled time: the
// file follows the game's clock, not the wall clock or the device, so a run under a
// fixed frame time and a seed writes the same file every time, with or without a
// device, headless or in a window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Files.h"
#include "platform/core/Engine.h"

class AudioSystem : public EngineSystem {
 public:
  // With openDevice false the mixer exists but nothing plays (tests, tools).
  explicit AudioSystem(bool openDevice = true);
  ~AudioSystem() override;
  static AudioSystem* current();

  bool deviceOpen() const { return _device != 0; }
  // The device's sample rate, or the mixer's own when there is no device.
  int sampleRate() const { return _mixer->sampleRate(); }

  void Play(SoundEffect sound, float volume = 1.f, float pitch = 1.f);
  void StopAll();
  void SetVolume(float volume);
  float volume() const;
  void SetMuted(bool muted);
  bool muted() const;
  int activeVoices() const;
  // The music (Mixer::PlayMusic): one loop at a time, on both mixers.
  void PlayMusic(SoundEffect loop);
  void StopMusic();
  void SetMusicVolume(float volume);
  float musicVolume() const;
  void SetMusicOn(bool on);
  bool musicOn() const;
  // The loop asked for last, and whether one is asked for at all.
  bool musicPlaying() const { return _musicPlaying; }
  SoundEffect music() const { return _music; }
  // Times each sound was asked for since the system started (muted or not, device or
  // not): what the game played, for tests and tools.
  int playedCount(SoundEffect sound) const;
  // How many of the sounds have been made (one a frame from the second on, or when
  // first played).
  int soundsMade() const;
  // Whether the music asked for last is still being made (it starts once it is).
  bool musicWaiting() const { return _musicWaiting; }

  // Writes the mix from now on to a 16-bit mono WAV file at the mixer's rate. False,
  // with the reason in `error`, when the file cannot be created. The file appears at
  // `path` only once StopRecording() has written it in full.
  bool StartRecording(const std::string& path, std::string* error = nullptr);
  // Finishes the file (its header gets the final length). False when writing failed
  // (a full disk): nothing is then left at the path.
  bool StopRecording(std::string* error = nullptr);
  bool recording() const { return _recordFile.isOpen(); }
  // Samples written to the recording so far.
  int64_t recordedSamples() const { return _recorded; }

  void EndFrame() override;
  void OnSceneUnloaded() override { _sceneLoaded = true; }

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);
  void MixRecording(int64_t frames);
  std::shared_ptr<SoundBank> _bank;
  std::unique_ptr<Mixer> _mixer;
  std::unique_ptr<Mixer> _recordMixer;
  Files::AtomicWriter _recordFile;
  std::string _recordPath;
  double _recordClock = 0.0;  // unscaled seconds since the recording started
  int64_t _recorded = 0;
  uint32_t _device = 0;
  int _channels = 2;
  bool _sdlAudioInit = false;
  int _framesEnded = 0;  // counts up to 2, when the sounds start to be made
  bool _sceneLoaded = false;  // a scene was loaded since the last frame's end
  int _played[kSoundEffectCount] = {};
  void StartMusic();
  // Music notes made a frame: about 1 ms here; 4 ms while a scene waits for its loop,
  // which then starts about six frames after it was asked for.
  static constexpr int64_t kMusicSamples = 160000;
  static constexpr int64_t kWantedMusicSamples = 640000;
  bool _musicPlaying = false;
  bool _musicWaiting = false;  // _music asked for, not made yet
  SoundEffect _music = SoundEffect::MusicMeadow;
};

// The game's calls; silent no-ops without an AudioSystem.
namespace Audio {
void Play(SoundEffect sound, float volume = 1.f, float pitch = 1.f);
void SetVolume(float volume);
float volume();
void SetMuted(bool muted);
bool muted();
void PlayMusic(SoundEffect loop);
void StopMusic();
void SetMusicVolume(float volume);
float musicVolume();
void SetMusicOn(bool on);
bool musicOn();
}  // namespace Audio
