// SIGTERM and SIGINT ask the run to end (private to the app). A service manager, a CI
// runner or `timeout` stops the game this way: the frame loop sees the request at the
// end of the frame it arrives in, finishes as a quit would (recording, audio, state
// dump, saved progress) and exits with the status a signal gives, 128 + its number. A
// second signal while the run is finishing ends it at once.
#pragma once

namespace StopSignals {
// Installs the handlers (and keeps SDL from installing its own, which would turn the
// signals into a quit event that a headless run never reads).
void Install();
// The signal that asked the run to end, or 0.
int Received();
// Forgets a received signal (tests).
void Reset();
}  // namespace StopSignals
