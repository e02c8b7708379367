#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

Mixer::Mixer(int sampleRate) : Mixer(std::make_shared<SoundBank>(sampleRate)) {}

Mixer::Mixer(std::shared_ptr<SoundBank> bank) : _bank(std::move(bank)), _rate(_bank->sampleRate()) {
  _voices.reserve(kMaxVoices);
}

void Mixer::Play(SoundEffect sound, float volume, float pitch) {
  const int s = int(sound);
  if (s < 0 || s >= kSoundEffectCount || !(volume > 0.f)) return;
  const std::vector<float>* samples = &_bank->Get(sound);
  int same = 0;
  for (const Voice& v : _voices) same += v.sound == samples;
  if (same >= kMaxSameSound) {
    _voices.erase(std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.sound == samples; }));
  } else if (int(_voices.size()) >= kMaxVoices) {
    _voices.erase(_voices.begin());
  }
  const float step = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.f) : 1.f;
  _voices.push_back({samples, 0.0, step, std::min(volume, 1.f)});
}

void Mixer::PlayMusic(SoundEffect loop) {
  if (!IsMusic(loop) || int(loop) >= kSoundEffectCount) return;
  if (_music.sound && loop == _musicSound) return;
  const std::vector<float>* samples = &_bank->Get(loop);
  if (samples->empty()) return;
  _musicLeaving = _music;
  _music = {samples, 0, 0.f};
  _musicSound = loop;
}

void Mixer::StopMusic() {
  _musicLeaving = _music;
  _music = {};
}

void Mixer::SetMusicVolume(float v) { _musicVolume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

void Mixer::CopyMusicFrom(const Mixer& other) {
  // From the loop's start, not from where the other mixer is: that place depends on
  // the device's timing, and a recording must not.
  _music = other._music.sound ? MusicVoice{other._music.sound, 0, 0.f} : MusicVoice{};
  _musicLeaving = {};
  _musicSound = other._musicSound;
  _musicVolume = other._musicVolume;
  _musicOn = other._musicOn;
}

void Mixer::SetVolume(float v) { _volume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

void Mixer::Mix(float* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  const float master = _muted ? 0.f : _volume;
  // The gain recovers by this factor's complement a sample: about 63% of the way back
  // to 1 in kRelease seconds.
  const float recover = 1.f - std::exp(-1.f / (kRelease * float(_rate)));
  // The music's envelopes, as one-pole factors a sample.
  const float duckAttack = 1.f - std::exp(-1.f / (0.015f * float(_rate)));
  const float duckRelease = 1.f - std::exp(-1.f / (0.4f * float(_rate)));
  const float glide = 1.f - std::exp(-1.f / (0.02f * float(_rate)));
  const float fadeStep = 1.f / (kMusicFade * float(_rate));
  for (int f = 0; f < frames; ++f) {
    float sum = 0.f;
    for (Voice& v : _voices) {
      const std::vector<float>& s = *v.sound;
      const size_t i = size_t(v.position);
      if (i >= s.size()) continue;
      // Linear interpolation between neighbouring samples for pitched voices.
      const float frac = float(v.position - double(i));
      const float next = i + 1 < s.size() ? s[i + 1] : 0.f;
      sum += (s[i] + (next - s[i]) * frac) * v.gain;
      v.position += double(v.step);
    }
    if (_music.sound || _musicLeaving.sound) {
      const float level = std::fabs(sum);
      _duckLevel += (level - _duckLevel) * (level > _duckLevel ? duckAttack : duckRelease);
      const float duck = 1.f - kDuckDepth * std::min(1.f, _duckLevel / kDuckLevel);
      _musicGain += ((_musicOn ? _musicVolume * duck : 0.f) - _musicGain) * glide;
      float music = 0.f;
      if (const std::vector<float>* s = _music.sound) {
        _music.fade = std::min(1.f, _music.fade + fadeStep);
        music += (*s)[_music.position] * _music.fade;
        if (++_music.position >= s->size()) _music.position = 0;
      }
      if (const std::vector<float>* s = _musicLeaving.sound) {
        _musicLeaving.fade -= fadeStep;
        if (_musicLeaving.fade <= 0.f) {
          _musicLeaving = {};
        } else {
          music += (*s)[_musicLeaving.position] * _musicLeaving.fade;
          if (++_musicLeaving.position >= s->size()) _musicLeaving.position = 0;
        }
      }
      sum += music * _musicGain;
    }
    float sample = sum * master;
    // The limiter: the gain drops at once to whatever keeps this sample under the
    // ceiling, and eases back afterwards, so a pile of sounds gets quieter instead of
    // clipping, and a single sound passes untouched.
    _limiterGain += (1.f - _limiterGain) * recover;
    const float level = std::fabs(sample) * _limiterGain;
    if (level > kCeiling) _limiterGain = kCeiling / std::fabs(sample);
    sample = std::clamp(sample * _limiterGain, -kCeiling, kCeiling);
    for (int c = 0; c < channels; ++c) out[f * channels + c] = sample;
  }
  _voices.erase(std::remove_if(_voices.begin(), _voices.end(),
                               [](const Voice& v) { return size_t(v.position) >= v.sound->size(); }),
                _voices.end());
}
