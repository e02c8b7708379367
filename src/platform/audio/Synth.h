// The game's sound effects, synthesized in code at start-up: no audio files to ship
// or load. Each sound is mono float samples in -1..1.
#pragma once

#include <vector>

#include "platform/core/Fields.h"

enum class SoundEffect { Shot, Burst, Click, Coin, Win, Fail };
template <>
struct EnumNames<SoundEffect> {
  static constexpr const char* names[] = {"Shot", "Burst", "Click", "Coin", "Win", "Fail"};
};
inline constexpr int kSoundEffectCount = 6;

// The same samples on every run and machine (the noise comes from a fixed local
// generator, never from the game's random service, so playing a sound cannot change
// what the game draws next).
std::vector<float> SynthesizeSound(SoundEffect sound, int sampleRate);
