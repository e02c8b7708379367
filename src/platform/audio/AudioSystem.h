// The audio device and the game's one mixer. Opening the device may fail (no sound
// card, no server): the game then runs silent, with one warning. Headless runs use
// SDL's "dummy" driver, which consumes samples without playing them.
//
// Mixing happens on SDL's audio thread in the device callback; nothing in the frame
// waits for it or reads back from it, so sound never changes how a frame runs.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/Mixer.h"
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

  void Play(SoundEffect sound, float volume = 1.f);
  void StopAll();
  void SetVolume(float volume);
  float volume() const;
  void SetMuted(bool muted);
  bool muted() const;
  int activeVoices() const;

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);
  std::unique_ptr<Mixer> _mixer;
  uint32_t _device = 0;
  int _channels = 2;
  bool _sdlAudioInit = false;
};

// The game's calls; silent no-ops without an AudioSystem.
namespace Audio {
void Play(SoundEffect sound, float volume = 1.f);
void SetVolume(float volume);
float volume();
void SetMuted(bool muted);
bool muted();
}  // namespace Audio
