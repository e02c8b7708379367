// The weapon's three upgrades, bought with coins before play starts: stability,
// reload speed and bullet speed, each with a level cap and a price that grows with
// its level. A purchase takes the coins, raises the stat, saves, reports a design
// event, tells the gun to refresh (through onUpgradeEvent) and shows a "+1" notice.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

class EventChannel;
class UpgradePrices;
struct UpgradePriceRule;
class TextLabel;
class UpgradeButton;
struct WeaponStats;

class UpgradeManager : public Behaviour {
  CS_OBJECT(UpgradeManager)

 public:
  Ref<UpgradeButton> stabilityButton;
  Ref<UpgradeButton> reloadSpeedButton;
  Ref<UpgradeButton> bulletSpeedButton;
  int stabilityMaxLevel = 10;
  int reloadSpeedMaxLevel = 10;
  int bulletSpeedMaxLevel = 10;  // caps from 1 to WeaponStats::kMaxLevel
  // The price table (assets/UpgradePrices.json); unset, the game's own prices.
  AssetRef<UpgradePrices> prices;
  Ref<TextLabel> upgradeNotificationPrefab;
  AssetRef<EventChannel> onUpgradeEvent;

  // The price of the step from `level` to `level` + 1 of "stability", "reloadSpeed"
  // or "bulletSpeed" (0 for any other name).
  int Price(const std::string& upgradeName, int level) const;

  void Fields(FieldVisitor& v) override;
  void CollectProblems(std::vector<std::string>& out) const override;
  // The buttons are computed before the first frame, so that none reads a price of 0.
  void Start() override;

  // "stability", "reloadSpeed" or "bulletSpeed". A purchase the balance cannot pay or
  // that would pass the cap is refused and changes nothing; any other name saves,
  // refreshes, raises the event and shows the notification's own text.
  void OnUpgradeClick(const std::string& upgradeName);
  void UpdateState();
  TextLabel* upgradeNotificationInstance() const;

 private:
  Ref<TextLabel> _upgradeNotificationInstance;
};
