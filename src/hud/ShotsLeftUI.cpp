/*
 * Polls a shared FloatVariable and switches the warning sign only when the value changes: 3 shows
 * it, 4 hides it.
 */
#include "hud/ShotsLeftUI.h"

#include "common/FloatVariable.h"

void ShotsLeftUI::Awake() {
  if (GameObject* w = warningSign.get()) w->SetActive(false);
  if (FloatVariable* b = bulletsLeft.get()) _value = b->value;
}

void ShotsLeftUI::Update() {
  FloatVariable* b = bulletsLeft.get();
  if (!b || b->value == _value) return;
  _value = b->value;
  if (GameObject* w = warningSign.get()) w->SetActive(_value < 4.f);
}
