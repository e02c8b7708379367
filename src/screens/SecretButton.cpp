/*
 * OnClick() counts taps and fires from the third on, while Update() drains the timer and clears
 * the count at expiry.
 */
#include "screens/SecretButton.h"
#include "platform/core/Engine.h"

void SecretButton::OnClick() {
  _timer = 1.f;
  ++_clickCount;
  if (_clickCount > 2) OnClickThreeTime();
}

void SecretButton::Update() {
  if (_timer <= 0.f) return;
  _timer -= Time::deltaTime();
  if (_timer <= 0.f) {
    _timer = 0.f;
    _clickCount = 0;
  }
}
