/*
 * Works out a price from the rule's two lines and range-checks the authored numbers.
 */
#include "screens/UpgradePrices.h"

#include "platform/core/Numbers.h"

int UpgradePriceRule::Price(int level) const {
  // In 64 bits, since perLevel may be 1000000 and the product would pass int from level 2148.
  const int64_t first = int64_t(perLevel) * level + base;
  // The first line's result picks the line: with kSpeed, level 10 gives 1000, not above 1000, and
  // level 11 gives 1100, so 50 × 11 + 500 = 1050.
  const int64_t price = above > 0 && first > above ? int64_t(perLevelAbove) * level + baseAbove : first;
  return ClampToInt(price, 0);
}

void UpgradePriceRule::CollectProblems(const std::string& name, std::vector<std::string>& out) const {
  CheckRange(out, name + ".perLevel", perLevel, 0, kMaxAmount, "a price never pays the player");
  CheckRange(out, name + ".base", base, 0, kMaxAmount, "a price never pays the player");
  CheckRange(out, name + ".above", above, 0, kMaxAmount);
  CheckRange(out, name + ".perLevelAbove", perLevelAbove, 0, kMaxAmount, "a price never pays the player");
  CheckRange(out, name + ".baseAbove", baseAbove, 0, kMaxAmount, "a price never pays the player");
}

void UpgradePrices::CollectProblems(std::vector<std::string>& out) const {
  stability.CollectProblems("stability", out);
  reloadSpeed.CollectProblems("reloadSpeed", out);
  bulletSpeed.CollectProblems("bulletSpeed", out);
}
