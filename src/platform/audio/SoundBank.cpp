#include "platform/audio/SoundBank.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

struct SoundBank::State {
  std::once_flag made[kSoundEffectCount];
  std::vector<float> sounds[kSoundEffectCount];
  std::atomic<bool> stop{false};
  std::thread helper;
};

SoundBank::SoundBank(int sampleRate) : _rate(sampleRate > 0 ? sampleRate : 44100), _state(std::make_unique<State>()) {}

SoundBank::~SoundBank() {
  _state->stop = true;
  if (_state->helper.joinable()) _state->helper.join();
}

const std::vector<float>& SoundBank::Get(SoundEffect sound) {
  const int i = int(sound);
  State& s = *_state;
  std::call_once(s.made[i], [&] { s.sounds[i] = SynthesizeSound(sound, _rate); });
  return s.sounds[i];
}

void SoundBank::WarmUp() {
  if (_state->helper.joinable()) return;
  try {
    _state->helper = std::thread([this] {
      for (int i = 0; i < kSoundEffectCount && !_state->stop; ++i) Get(SoundEffect(i));
    });
  } catch (const std::system_error&) {
    // No threads here (the browser build has none): each sound is made the first time
    // it is asked for, which is where a sound not warmed up yet comes from anyway.
  }
}
