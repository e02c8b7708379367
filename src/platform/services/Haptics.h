// The haptics switch and presets. Desktop has no vibration motor, so presets only
// count what would have played; the global switch still governs them.
#pragma once

namespace Haptics {
void SetEnabled(bool on);
bool enabled();  // on at start
// The light-impact preset (a button press).
void LightImpact();
// Presets played while enabled since start (or ResetCounts()).
int playedCount();
void ResetCounts();
}  // namespace Haptics
