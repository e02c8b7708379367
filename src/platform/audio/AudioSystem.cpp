#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <string>

#include "platform/core/Log.h"

namespace {
AudioSystem* g_current = nullptr;

// Locks the device for the scope, so the callback never sees the mixer half-changed.
struct DeviceLock {
  SDL_AudioDeviceID id;
  explicit DeviceLock(uint32_t d) : id(d) {
    if (id) SDL_LockAudioDevice(id);
  }
  ~DeviceLock() {
    if (id) SDL_UnlockAudioDevice(id);
  }
};
}  // namespace

AudioSystem::AudioSystem(bool openDevice) {
  g_current = this;
  int rate = 44100;
  if (openDevice) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("audio: no audio driver (") + SDL_GetError() + "); the game runs silent");
    } else {
      _sdlAudioInit = true;
      SDL_AudioSpec want{}, have{};
      want.freq = rate;
      want.format = AUDIO_F32SYS;
      want.channels = 2;
      // The dummy driver (headless runs) plays into nothing, and its thread sleeps a
      // buffer's length at a time: closing the device waits for it, about 60 ms with
      // 1,024 samples at exit. A small buffer costs nothing there.
      const char* driver = SDL_GetCurrentAudioDriver();
      want.samples = driver && std::string(driver) == "dummy" ? 128 : 1024;
      want.callback = &AudioSystem::Callback;
      want.userdata = this;
      // The mixer is made before the device runs, at the rate the device took.
      _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      if (_device == 0) {
        Log::Warning(std::string("audio: cannot open an audio device (") + SDL_GetError() + "); the game runs silent");
      } else {
        rate = have.freq;
        _channels = have.channels;
      }
    }
  }
  _mixer = std::make_unique<Mixer>(rate);
  if (_device) {
    Log::Info(std::string("audio: ") + SDL_GetCurrentAudioDriver() + " at " + std::to_string(rate) + " Hz");
    SDL_PauseAudioDevice(_device, 0);
  }
}

AudioSystem::~AudioSystem() {
  if (_device) SDL_CloseAudioDevice(_device);
  if (_sdlAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::current() { return g_current; }

void AudioSystem::Callback(void* self, uint8_t* stream, int bytes) {
  auto* a = static_cast<AudioSystem*>(self);
  const int frames = bytes / int(sizeof(float)) / a->_channels;
  a->_mixer->Mix(reinterpret_cast<float*>(stream), frames, a->_channels);
}

void AudioSystem::Play(SoundEffect sound, float volume) {
  // Without a device nothing would ever drain the voices; skip them.
  if (!_device) return;
  DeviceLock lock(_device);
  _mixer->Play(sound, volume);
}

void AudioSystem::StopAll() {
  DeviceLock lock(_device);
  _mixer->StopAll();
}

void AudioSystem::SetVolume(float v) {
  DeviceLock lock(_device);
  _mixer->SetVolume(v);
}

float AudioSystem::volume() const { return _mixer->volume(); }

void AudioSystem::SetMuted(bool m) {
  DeviceLock lock(_device);
  _mixer->SetMuted(m);
}

bool AudioSystem::muted() const { return _mixer->muted(); }

int AudioSystem::activeVoices() const {
  DeviceLock lock(_device);
  return _mixer->activeVoices();
}

void Audio::Play(SoundEffect s, float v) {
  if (g_current) g_current->Play(s, v);
}
void Audio::SetVolume(float v) {
  if (g_current) g_current->SetVolume(v);
}
float Audio::volume() { return g_current ? g_current->volume() : 1.f; }
void Audio::SetMuted(bool m) {
  if (g_current) g_current->SetMuted(m);
}
bool Audio::muted() { return g_current && g_current->muted(); }
