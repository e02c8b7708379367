/*
 * Translates between the whole percents and 0/1 flags kept in PrefsStore and the fractions and
 * booleans the mixer takes. Each setter stores, flushes and then updates the mixer; Flush's result
 * is not consulted, so a setting is heard even when it could not be saved.
 */
#include "platform/services/SoundSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/services/PrefsStore.h"

namespace {
// Clamped on reading too, so a stored 250 plays as 100.
int StoredVolume() { return std::clamp(PrefsStore::GetInt(SoundSettings::kVolumeKey, 100), 0, 100); }
int StoredMusicVolume() {
  return std::clamp(PrefsStore::GetInt(SoundSettings::kMusicVolumeKey, SoundSettings::kDefaultMusicVolume), 0, 100);
}
// 0.456 becomes 46. NaN and both infinities give 0, since lround has no usable result for NaN.
int Percent(float v) { return std::isfinite(v) ? int(std::lround(std::clamp(v, 0.f, 1.f) * 100.f)) : 0; }
}  // namespace

void SoundSettings::Apply() {
  Audio::SetVolume(float(StoredVolume()) / 100.f);
  Audio::SetMuted(PrefsStore::GetInt(kMutedKey, 0) != 0);
  Audio::SetMusicOn(musicOn());
  Audio::SetMusicVolume(musicVolume());
}

void SoundSettings::SetVolume(float v) {
  const int percent = Percent(v);
  PrefsStore::SetInt(kVolumeKey, percent);
  PrefsStore::Flush();
  // Uses the rounded percent rather than `v`, so the level heard now is the one a restart
  // restores.
  Audio::SetVolume(float(percent) / 100.f);
}

float SoundSettings::volume() { return float(StoredVolume()) / 100.f; }

// The stored volume is untouched, so unmuting returns to it.
void SoundSettings::SetMuted(bool m) {
  PrefsStore::SetInt(kMutedKey, m ? 1 : 0);
  PrefsStore::Flush();
  Audio::SetMuted(m);
}

bool SoundSettings::muted() { return PrefsStore::GetInt(kMutedKey, 0) != 0; }

void SoundSettings::ToggleMuted() { SetMuted(!muted()); }

void SoundSettings::SetMusicOn(bool on) {
  PrefsStore::SetInt(kMusicOnKey, on ? 1 : 0);
  PrefsStore::Flush();
  Audio::SetMusicOn(on);
}

bool SoundSettings::musicOn() { return PrefsStore::GetInt(kMusicOnKey, 1) != 0; }

void SoundSettings::ToggleMusic() { SetMusicOn(!musicOn()); }

void SoundSettings::SetMusicVolume(float v) {
  const int percent = Percent(v);
  PrefsStore::SetInt(kMusicVolumeKey, percent);
  PrefsStore::Flush();
  Audio::SetMusicVolume(float(percent) / 100.f);
}

float SoundSettings::musicVolume() { return float(StoredMusicVolume()) / 100.f; }

// Steps in whole percents, so repeated presses gather no float error: 70 with -1 step gives 60,
// and 95 with +1 stops at 100.
void SoundSettings::StepMusicVolume(int steps) {
  SetMusicVolume(float(std::clamp(StoredMusicVolume() + steps * kMusicVolumeStep, 0, 100)) / 100.f);
}
