#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/WavFile.h"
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
      // buffer's length (in whole milliseconds) at a time; closing the device waits for
      // that sleep and then two buffers' length more: about 60 ms with 1,024 samples,
      // 6 ms with 128, 3 ms with 64 at exit. A small buffer costs nothing there; fewer
      // than 45 samples would round the sleep down to none and spin.
      const char* driver = SDL_GetCurrentAudioDriver();
      want.samples = driver && std::string(driver) == "dummy" ? 64 : 1024;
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
  _bank = std::make_shared<SoundBank>(rate);
  _mixer = std::make_unique<Mixer>(_bank);
  if (_device) {
    Log::Info(std::string("audio: ") + SDL_GetCurrentAudioDriver() + " at " + std::to_string(rate) + " Hz");
    SDL_PauseAudioDevice(_device, 0);
  }
}

AudioSystem::~AudioSystem() {
  StopRecording();
  if (_device) SDL_CloseAudioDevice(_device);
  _mixer.reset();
  _bank.reset();
  if (_sdlAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::current() { return g_current; }

void AudioSystem::Callback(void* self, uint8_t* stream, int bytes) {
  auto* a = static_cast<AudioSystem*>(self);
  const int frames = bytes / int(sizeof(float)) / a->_channels;
  a->_mixer->Mix(reinterpret_cast<float*>(stream), frames, a->_channels);
}

void AudioSystem::Play(SoundEffect sound, float volume, float pitch) {
  const int s = int(sound);
  if (s < 0 || s >= kSoundEffectCount) return;
  ++_played[s];
  // A sound not made yet is made here, outside the device lock, so the device's thread
  // never waits for the synthesis.
  _bank->Get(sound);
  if (_recordMixer) _recordMixer->Play(sound, volume, pitch);
  // Without a device nothing would ever drain the voices; skip them.
  if (!_device) return;
  DeviceLock lock(_device);
  _mixer->Play(sound, volume, pitch);
}

int AudioSystem::playedCount(SoundEffect sound) const {
  return int(sound) >= 0 && int(sound) < kSoundEffectCount ? _played[int(sound)] : 0;
}

int AudioSystem::soundsMade() const {
  int n = 0;
  for (int i = 0; i < kSoundEffectCount; ++i) n += _bank->made(SoundEffect(i));
  return n;
}

void AudioSystem::StopAll() {
  if (_recordMixer) _recordMixer->StopAll();
  DeviceLock lock(_device);
  _mixer->StopAll();
}

void AudioSystem::SetVolume(float v) {
  if (_recordMixer) _recordMixer->SetVolume(v);
  DeviceLock lock(_device);
  _mixer->SetVolume(v);
}

float AudioSystem::volume() const { return _mixer->volume(); }

void AudioSystem::SetMuted(bool m) {
  if (_recordMixer) _recordMixer->SetMuted(m);
  DeviceLock lock(_device);
  _mixer->SetMuted(m);
}

bool AudioSystem::muted() const { return _mixer->muted(); }

void AudioSystem::PlayMusic(SoundEffect loop) {
  if (!IsMusic(loop) || int(loop) >= kSoundEffectCount) return;
  if (_musicPlaying && loop == _music) return;
  ++_played[int(loop)];
  _musicPlaying = true;
  _music = loop;
  // A loop takes tens of milliseconds to make: one not made yet is made first in line,
  // a slice a frame, and starts when it is whole (what played before plays on until
  // then).
  _musicWaiting = !_bank->made(loop);
  if (_musicWaiting)
    _bank->Want(loop);
  else
    StartMusic();
}

void AudioSystem::StartMusic() {
  _musicWaiting = false;
  if (_recordMixer) _recordMixer->PlayMusic(_music);
  DeviceLock lock(_device);
  _mixer->PlayMusic(_music);
}

void AudioSystem::StopMusic() {
  _musicPlaying = false;
  _musicWaiting = false;
  if (_recordMixer) _recordMixer->StopMusic();
  DeviceLock lock(_device);
  _mixer->StopMusic();
}

void AudioSystem::SetMusicVolume(float v) {
  if (_recordMixer) _recordMixer->SetMusicVolume(v);
  DeviceLock lock(_device);
  _mixer->SetMusicVolume(v);
}

float AudioSystem::musicVolume() const { return _mixer->musicVolume(); }

void AudioSystem::SetMusicOn(bool on) {
  if (_recordMixer) _recordMixer->SetMusicOn(on);
  DeviceLock lock(_device);
  _mixer->SetMusicOn(on);
}

bool AudioSystem::musicOn() const { return _mixer->musicOn(); }


bool AudioSystem::StartRecording(const std::string& path, std::string* error) {
  StopRecording();
  std::string why;
  if (!_recordFile.Open(path, why)) {
    if (error) *error = why;
    return false;
  }
  _recordPath = path;
  _recordMixer = std::make_unique<Mixer>(_bank);
  _recordMixer->SetVolume(_mixer->volume());
  _recordMixer->SetMuted(_mixer->muted());
  {
    DeviceLock lock(_device);
    _recordMixer->CopyMusicFrom(*_mixer);
  }
  _recordClock = 0.0;
  _recorded = 0;
  const std::vector<uint8_t> header = WavHeader(_recordMixer->sampleRate(), 0);
  _recordFile.Write(header.data(), header.size());
  return true;
}

void AudioSystem::MixRecording(int64_t frames) {
  std::vector<float> mix;
  std::vector<int16_t> pcm;
  while (frames > 0) {
    const int n = int(std::min<int64_t>(frames, 4096));
    mix.resize(size_t(n));
    pcm.resize(size_t(n));
    _recordMixer->Mix(mix.data(), n, 1);
    for (int i = 0; i < n; ++i) pcm[size_t(i)] = int16_t(std::lround(mix[size_t(i)] * 32767.f));
    _recordFile.Write(pcm.data(), sizeof(int16_t) * size_t(n));
    _recorded += n;
    frames -= n;
  }
}

void AudioSystem::EndFrame() {
  // The sounds are made a slice a frame from the end of the second frame on, so that
  // a run that ends at once does not make them at all, and never in a frame that
  // loaded a scene: that frame has work enough. An effect played before its turn is
  // made when it is played.
  if (_framesEnded < 2) ++_framesEnded;
  if (_framesEnded == 2 && (_device || _recordMixer) && !_sceneLoaded)
    _bank->MakeSome(_musicWaiting ? kWantedMusicSamples : kMusicSamples);
  _sceneLoaded = false;
  if (_musicWaiting && _bank->made(_music)) StartMusic();
  if (!_recordFile.isOpen() || !Engine::HasCurrent()) return;
  // Every sound started during this frame starts at the beginning of its stretch.
  _recordClock += double(Time::unscaledDeltaTime());
  const int64_t due = int64_t(std::llround(_recordClock * double(_recordMixer->sampleRate())));
  if (due > _recorded) MixRecording(due - _recorded);
}

bool AudioSystem::StopRecording(std::string* error) {
  if (!_recordFile.isOpen()) return true;
  const std::vector<uint8_t> header = WavHeader(_recordMixer->sampleRate(), _recorded);
  _recordFile.WriteAt(0, header.data(), header.size());
  std::string why;
  const bool ok = _recordFile.Commit(why);
  _recordMixer.reset();
  if (!ok) {
    if (error) *error = why;
    Log::Error("audio: the recording: " + why);
  }
  return ok;
}

int AudioSystem::activeVoices() const {
  DeviceLock lock(_device);
  return _mixer->activeVoices();
}

void Audio::Play(SoundEffect s, float v, float pitch) {
  if (g_current) g_current->Play(s, v, pitch);
}
void Audio::SetVolume(float v) {
  if (g_current) g_current->SetVolume(v);
}
float Audio::volume() { return g_current ? g_current->volume() : 1.f; }
void Audio::SetMuted(bool m) {
  if (g_current) g_current->SetMuted(m);
}
bool Audio::muted() { return g_current && g_current->muted(); }
void Audio::PlayMusic(SoundEffect loop) {
  if (g_current) g_current->PlayMusic(loop);
}
void Audio::StopMusic() {
  if (g_current) g_current->StopMusic();
}
void Audio::SetMusicVolume(float v) {
  if (g_current) g_current->SetMusicVolume(v);
}
float Audio::musicVolume() { return g_current ? g_current->musicVolume() : 1.f; }
void Audio::SetMusicOn(bool on) {
  if (g_current) g_current->SetMusicOn(on);
}
bool Audio::musicOn() { return g_current && g_current->musicOn(); }
