// The synthesized sounds at one sample rate, each made the first time it is asked for
// and kept. The device's mixer and a recording's mixer share one bank, so a sound is
// made once per run.
//
// Making all of them takes about 7 ms here (the longest, a second of audio, just under
// 1 ms), several times that in a browser: too long for one frame. MakeNext() makes one
// sound, in the order the game first needs them, and the audio system calls it once a
// frame, on the main thread (a browser has no helper thread), so every sound is made
// within half a second of the start and no frame pays more than the longest sound. A
// sound asked for before its turn is made by the caller at once. Either way the samples
// are the same: they depend only on the sound and the rate, never on when they were
// made.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/Synth.h"

class SoundBank {
 public:
  explicit SoundBank(int sampleRate);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  int sampleRate() const { return _rate; }
  // The samples of `sound` (a valid SoundEffect); safe from any thread. The reference
  // stays valid for the bank's life.
  const std::vector<float>& Get(SoundEffect sound);
  // Makes the next sound not made yet; false when every sound was made already.
  bool MakeNext();
  // Whether `sound` has been made.
  bool made(SoundEffect sound) const;

 private:
  struct State;
  int _rate;
  std::unique_ptr<State> _state;
};
