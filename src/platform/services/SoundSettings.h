// The player's sound settings: a master volume and a mute switch, and the music's own
// switch and volume, kept in the preferences store ("SoundVolume", 0..100;
// "SoundMuted", 0 or 1; "MusicOn", 0 or 1; "MusicVolume", 0..100) so they survive a
// restart, and applied to the mixer (the device's and a recording's alike). A pause
// screen's buttons call these, or the operations of SoundSettingsControl.
#pragma once

#include "platform/core/Component.h"

namespace SoundSettings {
inline constexpr const char* kVolumeKey = "SoundVolume";
inline constexpr const char* kMutedKey = "SoundMuted";
inline constexpr const char* kMusicOnKey = "MusicOn";
inline constexpr const char* kMusicVolumeKey = "MusicVolume";
// The music sits under the sounds: full music volume is this share of the master.
inline constexpr int kDefaultMusicVolume = 70;
// A press of the pause screen's music volume buttons moves it this far (percent).
inline constexpr int kMusicVolumeStep = 10;

// Reads the stored settings (full volume, not muted, music on at 70, when none are
// stored; stored values out of range are clamped) and applies them. The app does this
// at start-up.
void Apply();
// 0..1 (clamped); stored, flushed and applied at once.
void SetVolume(float volume);
float volume();
void SetMuted(bool muted);
bool muted();
void ToggleMuted();
void SetMusicOn(bool on);
bool musicOn();
void ToggleMusic();
// 0..1 (clamped), like the master volume.
void SetMusicVolume(float volume);
float musicVolume();
// One step up or down, kept within 0..1.
void StepMusicVolume(int steps);
}  // namespace SoundSettings

// Scene wiring for sound buttons: event responses call its operations ("ToggleMute",
// "Mute", "Unmute", "ToggleMusic") on whatever object carries it.
class SoundSettingsControl : public Component {
  CS_OBJECT(SoundSettingsControl)

 public:
  void Fields(FieldVisitor&) override {}
  void ToggleMute() { SoundSettings::ToggleMuted(); }
  void Mute() { SoundSettings::SetMuted(true); }
  void Unmute() { SoundSettings::SetMuted(false); }
  void ToggleMusic() { SoundSettings::ToggleMusic(); }
};
