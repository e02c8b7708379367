#include "app/StopSignals.h"

#include <SDL.h>
#include <signal.h>

#include <cstring>

namespace {
volatile sig_atomic_t g_signal = 0;

void OnStopSignal(int sig) { g_signal = sig; }
}  // namespace

void StopSignals::Install() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  // One request is honoured by finishing the run; the handler then gives way to the
  // default action, so a second signal ends a run that is slow to finish.
  sa.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

int StopSignals::Received() { return int(g_signal); }

void StopSignals::Reset() { g_signal = 0; }
