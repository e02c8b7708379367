// The synthesized sounds at one sample rate, each made the first time it is asked for
// and kept. The device's mixer and a recording's mixer share one bank, so a sound is
// made once per run.
//
// Making them all takes about 100 ms here (the effects 7 ms, the longest just under
// 1 ms; each theme's music loop about 23 ms), several times that in a browser: far too
// long for one frame. MakeSome() does a slice of it, and the audio system calls it once
// a frame on the main thread (a browser has no helper thread): the music a scene asked
// for first, then the effects in the order the game first needs them, one a slice,
// then the other themes' music, a few notes a slice. An effect asked for before its
// turn is made by the caller at once. Either way the samples are the same: they depend
// only on the sound and the rate, never on when they were made.
#pragma once

#include <cstdint>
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
  // The samples of `sound` (a valid SoundEffect), made now if need be (a music loop
  // made in part is finished); safe from any thread. The reference stays valid for the
  // bank's life.
  const std::vector<float>& Get(SoundEffect sound);
  // One slice of the making: one effect, or notes of a music loop up to about
  // `musicSamples` samples written (at least one note; the last slice of a loop scales
  // it to its peak). False when every sound was made already.
  bool MakeSome(int64_t musicSamples);
  // Puts `sound` at the head of the line (a music loop a scene wants to play).
  void Want(SoundEffect sound);
  // Whether `sound` has been made.
  bool made(SoundEffect sound) const;

 private:
  struct State;
  int _rate;
  std::unique_ptr<State> _state;
};
