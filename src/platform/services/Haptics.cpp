/*
 * Keeps one process-wide switch and one counter; a preset requested while the switch is off is not
 * counted.
 */
#include "platform/services/Haptics.h"

namespace {
bool g_enabled = true;
int g_played = 0;
}  // namespace

void Haptics::SetEnabled(bool on) { g_enabled = on; }
bool Haptics::enabled() { return g_enabled; }
void Haptics::LightImpact() {
  if (g_enabled) ++g_played;
}
int Haptics::playedCount() { return g_played; }
void Haptics::ResetCounts() { g_played = 0; }
