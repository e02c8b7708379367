#include "flow/LevelResults.h"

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
  r.coins = 5 * r.saved + int(r.accuracy) + 75 * r.stars + 20 * int(r.left);
  return r;
}
