// A person's hand and eye for the playtest bot, from a skill profile (BotSkill): the
// reaction before each aim, the hold before each release, where a release lands, a
// thumb's top drag speed, missiles fired without a look at their colour, and an aim
// that follows a moving part late. Every draw comes from the hand's own generator,
// seeded from the run's seed: the game's random stream is left as it was, and a run
// repeats exactly.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

class BotSkill;

class BotHand {
 public:
  BotHand(const BotSkill& skill, uint64_t seed);

  const BotSkill& skill() const { return _skill; }

  // Seconds before the next press; seconds to hold on the mark before letting go.
  float DrawReaction();
  float DrawHold();
  // Whether the next missile goes off at the nearest part whatever its colour.
  bool DrawCareless();
  // Whether this release waits for a look at the crosshair.
  bool DrawCheck();

  // A new aim: draws where its release lands, as a direction and a size in standard
  // deviations (a round normal spread), and forgets the part's track.
  void StartAim();
  // A correction within the aim: a new landing, the same track.
  void Correct();
  // The spread's standard deviation, pixels of a 1280-pixel-tall screen, for a part
  // `distance` units away after `aimTime` seconds of aiming.
  float SpreadPixels(float distance, float aimTime) const;
  // Where this aim's release lands from the point meant, degrees of yaw and pitch,
  // through a camera of vertical field of view `fovDegrees`.
  Vec2 AimOffsetDegrees(float distance, float aimTime, float fovDegrees) const;
  // The most a thumb drags in `dt` seconds on a screen `screenHeight` pixels tall.
  float MaxDragPixels(float dt, float screenHeight) const;
  // Records where the part aimed at is `now` (unscaled seconds) and returns where the
  // person sees it: where it was trackingLag seconds ago (its first point until then).
  Vec3 Follow(double now, const Vec3& point);

 private:
  const BotSkill& _skill;
  RandomGenerator _random;
  Vec2 _landing{0.f};  // this aim's landing point, in standard deviations
  std::deque<std::pair<double, Vec3>> _track;  // where the part was, oldest first
};
