// What each weapon upgrade costs, as authored data (assets/UpgradePrices.json), so the
// economy can be tuned without touching code. A price is a line in the stat's level L:
// perLevel × L + base, and where that passes `above` (when above is not 0) a second
// line takes over: perLevelAbove × L + baseAbove. The defaults are the game's prices.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"

struct UpgradePriceRule {
  int perLevel = 0;
  int base = 0;
  int above = 0;  // 0: one line for every level
  int perLevelAbove = 0;
  int baseAbove = 0;

  void Fields(FieldVisitor& v) {
    Visit(v, "perLevel", perLevel);
    Visit(v, "base", base);
    Visit(v, "above", above);
    Visit(v, "perLevelAbove", perLevelAbove);
    Visit(v, "baseAbove", baseAbove);
  }
  // The price of the step from `level` to `level` + 1, held to the range of int.
  int Price(int level) const;
  // Every number from 0 to kMaxAmount; `name` prefixes the field names.
  void CollectProblems(const std::string& name, std::vector<std::string>& out) const;
  static constexpr int kMaxAmount = 1000000;
};

class UpgradePrices final : public Asset {
  CS_OBJECT(UpgradePrices)

 public:
  // 50 × L + 50: 100, 150, ..., 500 for the nine steps to the cap of 10.
  static constexpr UpgradePriceRule kStability{50, 50, 0, 0, 0};
  // 100 × L, or 50 × L + 500 once that passes 1000 (levels of 11 and above).
  static constexpr UpgradePriceRule kSpeed{100, 0, 1000, 50, 500};

  UpgradePriceRule stability = kStability;
  UpgradePriceRule reloadSpeed = kSpeed;
  UpgradePriceRule bulletSpeed = kSpeed;

  void Fields(FieldVisitor& v) override {
    Visit(v, "stability", stability);
    Visit(v, "reloadSpeed", reloadSpeed);
    Visit(v, "bulletSpeed", bulletSpeed);
  }
  void CollectProblems(std::vector<std::string>& out) const override;
};
