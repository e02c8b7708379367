// The game's sound effects, synthesized in code at start-up: no audio files to ship
// or load. Each sound is mono float samples in -1..1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Fields.h"

// New sounds go at the end: authored data may name a sound by its number.
enum class SoundEffect {
  Shot,           // a missile leaves the launcher
  Burst,          // a body part bursts into voxels
  Click,          // a button press
  Coin,           // a coin lands in the wallet
  Win,            // a level won
  Fail,           // a level lost
  Glance,         // a missile glances off a part of the wrong colour
  Crack,          // a weak spot breaks
  Collapse,       // an enemy falls apart
  VillagerDeath,  // a villager is trampled
  Cheer,          // a villager is saved
  PlayerHit,      // the player is struck
  Reload,         // the next missile is in
  Rainbow,        // a rainbow missile earned
  SlowIn,         // the world slows down
  SlowOut,        // the world comes back to speed
  PropBreak,      // a prop breaks apart
  CrateLand,      // a supply crate lands
  Warning,        // a thrown prop is coming
  Purchase,       // an upgrade bought
  Hit,            // a missile struck a part of its own colour
  WrongHit,       // a missile struck a part of another colour
  Scream,         // a villager sees an enemy coming and runs
  PartBurst,      // a body part crumbles into voxels (under the missile's bang)
  Footstep,       // an enemy's step on the ground
  Tick,           // the reward counting up
  Star,           // a star of the results lit
  ScreenOpen,     // a screen appearing
  // The music, one loop per theme: long, seamless when repeated, and played on the
  // mixer's music channel rather than as a voice.
  MusicMeadow,
  MusicDesert,
  MusicSnow,
  MusicDusk,
};
template <>
struct EnumNames<SoundEffect> {
  static constexpr const char* names[] = {"Shot",     "Burst",     "Click",     "Coin",    "Win",
                                          "Fail",     "Glance",    "Crack",     "Collapse", "VillagerDeath",
                                          "Cheer",    "PlayerHit", "Reload",    "Rainbow", "SlowIn",
                                          "SlowOut",  "PropBreak", "CrateLand", "Warning", "Purchase",
                                          "Hit",      "WrongHit",  "Scream",    "PartBurst", "Footstep", "Tick",
                                          "Star",     "ScreenOpen", "MusicMeadow", "MusicDesert", "MusicSnow",
                                          "MusicDusk"};
};
inline constexpr int kSoundEffectCount = 32;

// The music loops are the last sounds.
inline constexpr bool IsMusic(SoundEffect s) { return int(s) >= int(SoundEffect::MusicMeadow); }

// The same samples on every run and machine (the noise comes from a fixed local
// generator, never from the game's random service, so playing a sound cannot change
// what the game draws next). Every sound is normalised to its own peak, at most 0.7,
// so a few at once still leave the mixer's limiter little to do.
// A music loop comes out at its own peak of kMusicPeak, its last sample leading
// into its first.
std::vector<float> SynthesizeSound(SoundEffect sound, int sampleRate);

inline constexpr float kMusicPeak = 0.3f;
// The loop of a music sound (Music.cpp); empty for any other sound.
std::vector<float> SynthesizeMusic(SoundEffect music, int sampleRate);

// A music loop made a part at a time (a loop takes about 23 ms here, too long for a
// frame): each Step() adds notes until about `samples` samples were written (at least
// one note), complete() says when every note is in, and Take() then gives what
// SynthesizeMusic gives (finishing it first if need be). Empty for any other sound.
class MusicRenderer {
 public:
  MusicRenderer(SoundEffect music, int sampleRate);
  ~MusicRenderer();
  MusicRenderer(const MusicRenderer&) = delete;
  MusicRenderer& operator=(const MusicRenderer&) = delete;
  void Step(int64_t samples);
  bool complete() const;
  std::vector<float> Take();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
