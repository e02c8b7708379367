// The upgrade levels of the one weapon, copied by value. The weapon id is part of
// the saved keys ("WeaponStat_01_Stability") and of the upgrade design events.
#pragma once

#include <string>

#include "platform/core/Fields.h"

struct WeaponStats {
  // The highest upgrade level of any stat: upgrade caps are authored up to it, and a
  // saved level above it is read as it (a speed at the largest int makes missiles
  // pass through what they should hit).
  static constexpr int kMaxLevel = 100;

  std::string WeaponId = "01";
  int Stability = 1;
  int ReloadSpeed = 1;
  int BulletSpeed = 1;

  void Fields(FieldVisitor& v) {
    Visit(v, "WeaponId", WeaponId);
    Visit(v, "Stability", Stability);
    Visit(v, "ReloadSpeed", ReloadSpeed);
    Visit(v, "BulletSpeed", BulletSpeed);
  }
};
