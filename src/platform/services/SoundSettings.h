// The player's sound settings: a master volume and a mute switch, kept in the
// preferences store ("SoundVolume", 0..100; "SoundMuted", 0 or 1) so they survive a
// restart, and applied to the mixer (the device's and a recording's alike). A pause
// screen's sound button calls these, or the operations of SoundSettingsControl.
#pragma once

#include "platform/core/Component.h"

namespace SoundSettings {
inline constexpr const char* kVolumeKey = "SoundVolume";
inline constexpr const char* kMutedKey = "SoundMuted";

// Reads the stored settings (full volume, not muted, when none are stored; stored
// values out of range are clamped) and applies them. The app does this at start-up.
void Apply();
// 0..1 (clamped); stored, flushed and applied at once.
void SetVolume(float volume);
float volume();
void SetMuted(bool muted);
bool muted();
void ToggleMuted();
}  // namespace SoundSettings

// Scene wiring for sound buttons: event responses call its operations ("ToggleMute",
// "Mute", "Unmute") on whatever object carries it.
class SoundSettingsControl : public Component {
  CS_OBJECT(SoundSettingsControl)

 public:
  void Fields(FieldVisitor&) override {}
  void ToggleMute() { SoundSettings::ToggleMuted(); }
  void Mute() { SoundSettings::SetMuted(true); }
  void Unmute() { SoundSettings::SetMuted(false); }
};
