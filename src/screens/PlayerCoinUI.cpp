/*
 * Rolls the shown number towards the wallet's balance by closing a share of the gap each frame.
 * Start takes the balance as it stands, so only later changes are animated. The wallet is polled
 * in Update, so a change during a roll simply moves the target.
 */
#include "screens/PlayerCoinUI.h"

#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/GameManager.h"
#include "platform/render/TextLabel.h"
#include "platform/core/Engine.h"

namespace {
int LevelIndex() {
  const GameManager* gm = GameManager::Existing();
  return gm ? gm->LevelIndex : 0;
}
}  // namespace

void PlayerCoinUI::Fields(FieldVisitor& v) {
  Visit(v, "coinText", coinText);
  Visit(v, "playerCoins", playerCoins);
  Visit(v, "counter", counter);
}

GameObject* PlayerCoinUI::Counter() const {
  if (GameObject* c = counter.get()) return c;
  TextLabel* t = coinText.get();
  return t ? t->gameObject() : nullptr;
}

namespace {
// A float near the largest int rounds above it (2147483647 is 2147483648.f), which
// an int cannot hold: the shown value stops at the balance's own range.
int ShownValue(float v) { return ClampToInt(int64_t(std::clamp(double(v), -2147483648.0, 2147483647.0))); }
}  // namespace

void PlayerCoinUI::Show(int value) {
  if (TextLabel* t = coinText.get()) t->SetText(std::to_string(value));
}

void PlayerCoinUI::Start() {
  const int balance = playerCoins ? playerCoins->value : 0;
  _internalCoinValue = balance;
  _animatedCoinValue = float(balance);
  Show(balance);
  // Index 3, the fourth level, is the first to show the counter. Update can hide it later but
  // never shows it again.
  if (GameObject* c = Counter()) c->SetActive(LevelIndex() > 2);
}

void PlayerCoinUI::Update() {
  GameObject* c = Counter();
  if (c && c->activeSelf() && LevelIndex() < 3) c->SetActive(false);
  if (playerCoins && playerCoins->value != _internalCoinValue) _internalCoinValue = playerCoins->value;
  // Compared without the fraction: falling from 120 to 50, the roll ends once the value drops
  // below 51.
  if (_internalCoinValue == ShownValue(_animatedCoinValue)) {
    Show(_internalCoinValue);
    return;
  }
  const float rate = _animatedCoinValue < float(_internalCoinValue) ? kRateUp : kRateDown;
  // The cap at 1 keeps a long frame from overshooting: 0.2 s at rate 10 would give 2.
  const float f = std::clamp(Time::deltaTime() * rate, 0.f, 1.f);
  _animatedCoinValue += (float(_internalCoinValue) - _animatedCoinValue) * f;
  Show(ShownValue(std::ceil(_animatedCoinValue)));
}
