/*
 * Keeps volume and mute in the preferences store and passes them to the mixer. The setters store,
 * flush and then apply; the getters read the store, not the mixer.
 */
#include "platform/services/SoundSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/services/PrefsStore.h"

namespace {
int StoredVolume() { return std::clamp(PrefsStore::GetInt(SoundSettings::kVolumeKey, 100), 0, 100); }
}  // namespace

void SoundSettings::Apply() {
  Audio::SetVolume(float(StoredVolume()) / 100.f);
  Audio::SetMuted(PrefsStore::GetInt(kMutedKey, 0) != 0);
}

void SoundSettings::SetVolume(float v) {
  // Rounded to whole percent: 0.666 is stored as 67 and the mixer gets 0.67. NaN or infinity
  // becomes 0.
  const int percent = std::isfinite(v) ? int(std::lround(std::clamp(v, 0.f, 1.f) * 100.f)) : 0;
  PrefsStore::SetInt(kVolumeKey, percent);
  PrefsStore::Flush();
  Audio::SetVolume(float(percent) / 100.f);
}

float SoundSettings::volume() { return float(StoredVolume()) / 100.f; }

void SoundSettings::SetMuted(bool m) {
  PrefsStore::SetInt(kMutedKey, m ? 1 : 0);
  PrefsStore::Flush();
  Audio::SetMuted(m);
}

bool SoundSettings::muted() { return PrefsStore::GetInt(kMutedKey, 0) != 0; }

void SoundSettings::ToggleMuted() { SetMuted(!muted()); }
