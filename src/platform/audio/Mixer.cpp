#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

Mixer::Mixer(int sampleRate) : _rate(sampleRate > 0 ? sampleRate : 44100) {
  for (int i = 0; i < kSoundEffectCount; ++i) _sounds[i] = SynthesizeSound(SoundEffect(i), _rate);
  _voices.reserve(kMaxVoices);
}

void Mixer::Play(SoundEffect sound, float volume) {
  const int s = int(sound);
  if (s < 0 || s >= kSoundEffectCount || !(volume > 0.f)) return;
  if (int(_voices.size()) >= kMaxVoices) _voices.erase(_voices.begin());
  _voices.push_back({s, 0, std::min(volume, 1.f)});
}

void Mixer::SetVolume(float v) { _volume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

void Mixer::Mix(float* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  const float master = _muted ? 0.f : _volume;
  for (int f = 0; f < frames; ++f) {
    float sum = 0.f;
    for (Voice& v : _voices) {
      const std::vector<float>& s = _sounds[v.sound];
      if (v.position < s.size()) sum += s[v.position++] * v.gain;
    }
    const float sample = std::clamp(sum * master, -1.f, 1.f);
    for (int c = 0; c < channels; ++c) out[f * channels + c] = sample;
  }
  _voices.erase(std::remove_if(_voices.begin(), _voices.end(),
                               [this](const Voice& v) { return v.position >= _sounds[v.sound].size(); }),
                _voices.end());
}
