#include "flow/LevelResults.h"

#include <algorithm>

#include "platform/core/Numbers.h"

LevelResults LevelResults::Compute(int villagersSpawned, int villagersKilled, int shotsFired, int shotsMissed,
                                   float missilesLeft) {
  LevelResults r;
  r.saved = villagersSpawned - villagersKilled;
  r.hadVillagers = villagersSpawned > 0;
  r.accuracy = shotsFired > 0 ? 100.f * float(shotsFired - shotsMissed) / float(shotsFired) : 0.f;
  r.left = missilesLeft;
  r.villagerStar = r.saved >= 10;
  r.accuracyStar = r.accuracy >= 80.f;
  r.stars = 1 + int(r.villagerStar) + int(r.accuracyStar);
  // In 64 bits and held to an int: missiles left are at most a level's budget, but the
  // sum must not wrap whatever the counts.
  const int64_t left = int64_t(std::clamp(r.left, 0.f, 1e9f));
  r.coins = ClampToInt(5 * int64_t(r.saved) + int64_t(r.accuracy) + 75 * int64_t(r.stars) + 20 * left, 0);
  return r;
}
