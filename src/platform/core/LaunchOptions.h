// What the player or a tool asked for on the command line that game code reads at
// start-up. The app fills it before the first scene loads; it stays unset in tests
// unless a test sets it.
#pragma once

namespace LaunchOptions {
// The level to start at (--level N), or -1 to play from saved progress. Playing a
// chosen level does not change the saved level index by itself.
int Level();
void SetLevel(int level);
}  // namespace LaunchOptions
