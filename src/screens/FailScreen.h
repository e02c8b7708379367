// The screen of a lost level: one message saying why it was lost (the player was
// killed, every villager was lost, or the missiles ran out), a restart button, and a
// refill button that buys more missiles and takes the level up again where it
// stopped. Only a level lost for want of missiles, that can be played on (no enemy
// has reached the player, one is still standing), is sold a refill; the button
// follows the balance while the screen is up.
#pragma once

#include "platform/core/GameObject.h"

#include "common/FloatVariable.h"

class ClickableWithFeedback;
class RefillMissilesButton;

enum class FailCause { PlayerKilled, VillagersLost, OutOfMissiles };

class FailScreen : public Behaviour {
  CS_OBJECT(FailScreen)

 public:
  Ref<ClickableWithFeedback> refillBulletsButton;
  Ref<GameObject> restartButton;
  int _initRefillPrice = 50;  // 0 to kMaxRefillPrice: a negative price would pay the player
  int _numberOfMissiles = 5;  // 1 to Level::kMaxBullets
  static constexpr int kMaxRefillPrice = 1000000;
  Ref<GameObject> outOfMissilesContainer;
  Ref<GameObject> outOfVillagersContainer;
  Ref<GameObject> playerDeadContainer;
  // The shared missile count a refill adds to.
  AssetRef<FloatVariable> playerBullets;

  // Why the level was lost, from the level's counters. The villagers message needs a
  // level that counted villagers: without any there were none to lose.
  static FailCause Cause(bool killedByEnemy, int villagersSpawned, int villagersKilled);

  void Fields(FieldVisitor& v) override;
  void CollectProblems(std::vector<std::string>& out) const override;
  // Every time the screen is shown (a refilled level may be lost again).
  void OnEnable() override;
  // The balance may change while the screen is up: the refill button follows it.
  void Update() override;

  // The refill button's click: with a balance of at least the price, the price is
  // taken and the missiles given a second later, and play resumes.
  void OnRefillBullets();

  FailCause cause() const { return _cause; }
  int refillPrice() const { return _refillPrice; }
  bool CanRefill() const;

 private:
  void RefreshRefill();
  void FinishRefill();
  FailCause _cause = FailCause::OutOfMissiles;
  int _refillPrice = 50;
  bool _refilling = false;
  bool _shownUsable = false;      // the refill button's state as last shown
  bool _shownAffordable = false;
};
