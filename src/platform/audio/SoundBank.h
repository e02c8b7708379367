// The synthesized sounds at one sample rate, each made the first time it is asked for
// and kept. The device's mixer and a recording's mixer share one bank, so a sound is
// made once per run.
//
// Making all of them takes about 15 ms, too long to hold up the start of the game for.
// WarmUp() makes them on a helper thread while the game runs; a sound asked for before
// the helper got to it is made by the caller at once (or waited for while the helper is
// making it). Either way the samples are the same: they depend only on the sound and
// the rate, never on who made them or when.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/Synth.h"

class SoundBank {
 public:
  explicit SoundBank(int sampleRate);
  // Stops the helper after the sound it is making (a quick exit does not wait for the
  // rest) and joins it.
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  int sampleRate() const { return _rate; }
  // The samples of `sound` (a valid SoundEffect); safe from any thread. The reference
  // stays valid for the bank's life.
  const std::vector<float>& Get(SoundEffect sound);
  // Starts the helper that makes every sound not made yet; once per bank. Where no
  // thread can be started, nothing: the sounds are made as they are first asked for.
  void WarmUp();

 private:
  struct State;
  int _rate;
  std::unique_ptr<State> _state;
};
