#include "screens/UpgradeManager.h"

#include "flow/GameManager.h"
#include "platform/render/TextLabel.h"
#include "platform/services/EventChannel.h"
#include "platform/services/PublisherSdk.h"
#include "platform/core/Numbers.h"
#include "screens/UpgradeButton.h"
#include "screens/UpgradePrices.h"

namespace {
// One upgrade: its stat, its cap, its price rule and the names it is shown under.
struct Upgrade {
  int* stat;
  int cap;
  const UpgradePriceRule* price;
  const char* statName;
  const char* notification;
};

bool Find(const std::string& name, WeaponStats& w, const UpgradeManager& m, Upgrade& out) {
  const UpgradePrices* p = m.prices.get();
  if (name == "stability")
    out = {&w.Stability, m.stabilityMaxLevel, p ? &p->stability : &UpgradePrices::kStability, "Stability", "STABILITY +1"};
  else if (name == "reloadSpeed")
    out = {&w.ReloadSpeed, m.reloadSpeedMaxLevel, p ? &p->reloadSpeed : &UpgradePrices::kSpeed, "ReloadSpeed",
           "RELOAD SPEED +1"};
  else if (name == "bulletSpeed")
    out = {&w.BulletSpeed, m.bulletSpeedMaxLevel, p ? &p->bulletSpeed : &UpgradePrices::kSpeed, "BulletSpeed",
           "BULLET SPEED +1"};
  else
    return false;
  return true;
}
}  // namespace

void UpgradeManager::Fields(FieldVisitor& v) {
  Visit(v, "stabilityButton", stabilityButton);
  Visit(v, "reloadSpeedButton", reloadSpeedButton);
  Visit(v, "bulletSpeedButton", bulletSpeedButton);
  Visit(v, "stabilityMaxLevel", stabilityMaxLevel);
  Visit(v, "reloadSpeedMaxLevel", reloadSpeedMaxLevel);
  Visit(v, "bulletSpeedMaxLevel", bulletSpeedMaxLevel);
  Visit(v, "prices", prices);
  Visit(v, "upgradeNotificationPrefab", upgradeNotificationPrefab);
  Visit(v, "onUpgradeEvent", onUpgradeEvent);
}

void UpgradeManager::CollectProblems(std::vector<std::string>& out) const {
  CheckRange(out, "stabilityMaxLevel", stabilityMaxLevel, 1, WeaponStats::kMaxLevel);
  CheckRange(out, "reloadSpeedMaxLevel", reloadSpeedMaxLevel, 1, WeaponStats::kMaxLevel);
  CheckRange(out, "bulletSpeedMaxLevel", bulletSpeedMaxLevel, 1, WeaponStats::kMaxLevel);
}

int UpgradeManager::Price(const std::string& upgradeName, int level) const {
  WeaponStats w;
  Upgrade u{};
  return Find(upgradeName, w, *this, u) ? u.price->Price(level) : 0;
}

TextLabel* UpgradeManager::upgradeNotificationInstance() const { return _upgradeNotificationInstance.get(); }

void UpgradeManager::Start() { UpdateState(); }

void UpgradeManager::UpdateState() {
  GameManager* gm = GameManager::Existing();
  if (!gm) return;
  const struct {
    UpgradeButton* button;
    const char* name;
  } buttons[] = {{stabilityButton.get(), "stability"},
                 {reloadSpeedButton.get(), "reloadSpeed"},
                 {bulletSpeedButton.get(), "bulletSpeed"}};
  for (const auto& b : buttons) {
    Upgrade u{};
    if (!b.button || !Find(b.name, gm->CurrentWeapon, *this, u)) continue;
    const int level = *u.stat;
    const int price = u.price->Price(level);
    b.button->SetIsMaxLevel(level >= u.cap);
    b.button->SetLevelValue(level);
    b.button->SetPriceValue(price);
    if (gm->playerCoins) b.button->SetCanAffordIt(gm->playerCoins->value >= price);
  }
}

void UpgradeManager::OnUpgradeClick(const std::string& upgradeName) {
  GameManager* gm = GameManager::Existing();
  if (!gm) return;
  Upgrade u{};
  if (Find(upgradeName, gm->CurrentWeapon, *this, u)) {
    // The price is worked out here from the stat, not read off a button: a purchase
    // is only made when the balance pays for it and the stat is below its cap.
    const int price = u.price->Price(*u.stat);
    const int balance = gm->playerCoins ? gm->playerCoins->value : 0;
    if (*u.stat >= u.cap || !gm->playerCoins || balance < price) {
      UpdateState();
      return;
    }
    // The upgrade is logged before it is paid for, and the new level and the balance
    // are stored by one save: a run stopped at any moment has neither paid for an
    // upgrade it lost nor spent coins its log does not show.
    *u.stat = std::min(*u.stat + 1, WeaponStats::kMaxLevel);
    PublisherSdk::Get().TrackDesignEvent("Upgrade:" + gm->CurrentWeapon.WeaponId + ":" + u.statName, float(*u.stat));
    gm->playerCoins->value = SaturatingAdd(gm->playerCoins->value, -int64_t(price), 0);
  }
  gm->Save();
  UpdateState();
  if (EventChannel* e = onUpgradeEvent.get()) e->Raise();

  if (TextLabel* old = _upgradeNotificationInstance.get()) Destroy(old->gameObject());
  if (const TextLabel* tmpl = upgradeNotificationPrefab.get()) {
    TextLabel* note = Instantiate(tmpl);
    if (Find(upgradeName, gm->CurrentWeapon, *this, u)) note->SetText(u.notification);
    _upgradeNotificationInstance = note;
  }
}
