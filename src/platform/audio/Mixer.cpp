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
  if (int(_voices.size()) >= kMaxVoices) _voices.erase(_voices.begin());
  const float step = std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.f) : 1.f;
  _voices.push_back({&_bank->Get(sound), 0.0, step, std::min(volume, 1.f)});
}

void Mixer::SetVolume(float v) { _volume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

void Mixer::Mix(float* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  const float master = _muted ? 0.f : _volume;
  // The gain recovers by this factor's complement a sample: about 63% of the way back
  // to 1 in kRelease seconds.
  const float recover = 1.f - std::exp(-1.f / (kRelease * float(_rate)));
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
