// What a won level earns, from the level's counters: the villagers saved, the
// accuracy, the missiles left, the stars and the coin reward. The game scene takes it
// once, when the level is won, and keeps the reward with the progress; the win screen
// shows that same figure.
#pragma once

struct LevelResults {
  int saved = 0;          // villagers counted at the start and still alive
  bool hadVillagers = false;  // the level counted any villager at all
  float accuracy = 0.f;   // percent of fired missiles that hit, 0 without a shot
  float left = 0.f;       // missiles not fired
  int stars = 1;          // passing the level earns the first
  bool villagerStar = false;
  bool accuracyStar = false;
  int coins = 0;

  static LevelResults Compute(int villagersSpawned, int villagersKilled, int shotsFired, int shotsMissed,
                              float missilesLeft);
};
