/*
 * Shows why the level was lost and runs the refill sale. OnEnable fixes the cause and price for
 * this showing, and Update redraws the button when its usability or the balance's cover of the
 * price changes. A click passes through OnRefillBullets, a one-second wait and FinishRefill, with
 * CanRefill asked at both ends. Coins and missiles change hands only after the second test.
 */
#include "screens/FailScreen.h"

#include "characters/Villager.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Player.h"
#include "platform/core/Numbers.h"
#include "platform/tween/Tween.h"
#include "screens/RefillMissilesButton.h"
#include "ui/ClickableWithFeedback.h"

namespace {
int Balance() {
  const GameManager* gm = GameManager::Existing();
  // No manager or no wallet counts as an empty balance.
  return gm && gm->playerCoins ? gm->playerCoins->value : 0;
}
}  // namespace

// The order is the priority: a player killed by an enemy gets that message even if the villagers
// are gone too. With 3 spawned and 3 killed, 0 are left and the villagers message shows; with 2
// killed, 1 is left and the cause is the missiles.
FailCause FailScreen::Cause(bool killedByEnemy, int villagersSpawned, int villagersKilled) {
  if (killedByEnemy) return FailCause::PlayerKilled;
  if (villagersSpawned > 0 && villagersSpawned - villagersKilled < 1) return FailCause::VillagersLost;
  return FailCause::OutOfMissiles;
}

void FailScreen::Fields(FieldVisitor& v) {
  Visit(v, "refillBulletsButton", refillBulletsButton);
  Visit(v, "restartButton", restartButton);
  Visit(v, "_initRefillPrice", _initRefillPrice);
  Visit(v, "_numberOfMissiles", _numberOfMissiles);
  Visit(v, "outOfMissilesContainer", outOfMissilesContainer);
  Visit(v, "outOfVillagersContainer", outOfVillagersContainer);
  Visit(v, "playerDeadContainer", playerDeadContainer);
  Visit(v, "playerBullets", playerBullets);
}

void FailScreen::CollectProblems(std::vector<std::string>& out) const {
  CheckRange(out, "_initRefillPrice", _initRefillPrice, 0, kMaxRefillPrice, "a refill is paid for, never paid out");
  CheckRange(out, "_numberOfMissiles", _numberOfMissiles, 1, Level::kMaxBullets);
}

void FailScreen::OnEnable() {
  _refillPrice = _initRefillPrice;
  // A flag left set from an earlier showing would keep CanRefill false.
  _refilling = false;
  if (GameObject* b = restartButton.get()) b->SetActive(true);
  _cause = Cause(Player::KilledByEnemy, Villager::VillagersSpawned, Villager::VillagersKilled);
  // The groups stand in the order of FailCause, because the loop compares the position with the
  // enum's value: VillagersLost is 1 and picks the second. Reordering one means reordering the
  // other.
  GameObject* groups[] = {playerDeadContainer.get(), outOfVillagersContainer.get(), outOfMissilesContainer.get()};
  for (int i = 0; i < 3; ++i)
    if (groups[i]) groups[i]->SetActive(i == int(_cause));
  // Last, as CanRefill reads the cause, price and flag set above.
  RefreshRefill();
}

bool FailScreen::CanRefill() const {
  if (_cause != FailCause::OutOfMissiles || _refilling || Balance() < _refillPrice) return false;
  // More missiles help only a level that can go on (no enemy at the player).
  const GameScene* scene = FindObjectOfType<GameScene>();
  return !scene || scene->CanPlayOn();
}

void FailScreen::Update() {
  // Both answers are compared, since the price's colour can change while the button stays unusable
  // for another reason, such as a level lost to an enemy.
  if (CanRefill() != _shownUsable || (Balance() >= _refillPrice) != _shownAffordable) RefreshRefill();
}

void FailScreen::RefreshRefill() {
  _shownUsable = CanRefill();
  _shownAffordable = Balance() >= _refillPrice;
  ClickableWithFeedback* button = refillBulletsButton.get();
  if (!button) return;
  button->SetCanBeClicked(_shownUsable);
  button->SetCurrentState(_shownUsable ? ClickableButtonState::IDLE : ClickableButtonState::UNAVAILABLE);
  if (RefillMissilesButton* labels = button->gameObject()->GetComponent<RefillMissilesButton>())
    labels->SetAffordable(_shownAffordable);
}

void FailScreen::OnRefillBullets() {
  if (!CanRefill()) return;
  // From here CanRefill is false, so a second click during the wait starts no second purchase, and
  // the refresh shows the button as unavailable.
  _refilling = true;
  RefreshRefill();
  // Real time: the world under this screen is stopped, and its clock with it.
  Tween::Delay(this, 1.f, Clock::Unscaled, [this] { FinishRefill(); });
}

void FailScreen::FinishRefill() {
  GameManager* gm = GameManager::Existing();
  // Tested again: the balance may have changed during the wait.
  _refilling = false;
  // The flag had to be cleared before this test, or CanRefill would refuse every refill. On
  // refusal nothing has been charged and the screen stays up.
  if (!gm || !CanRefill()) {
    RefreshRefill();
    return;
  }
  gm->AddCoins(-_refillPrice);
  if (FloatVariable* bullets = playerBullets.get()) bullets->value += float(_numberOfMissiles);
  gameObject()->SetActive(false);
  if (GameScene* scene = FindObjectOfType<GameScene>()) scene->ResumePlay();
}
