/*
 * Polls the aim controller's combo and touches the label only when the count differs from the one
 * last seen.
 */
#include "hud/HitComboUI.h"

#include <string>

#include "aiming/AimController.h"
#include "platform/render/TextLabel.h"
#include "platform/tween/Tween.h"

void HitComboUI::Fields(FieldVisitor& v) { Visit(v, "countText", countText); }

void HitComboUI::Start() {
  _aimController = FindObjectOfType<AimController>();
  _hitCombo = 0;
  if (TextLabel* t = countText.get()) t->gameObject()->SetActive(false);
}

void HitComboUI::Update() {
  AimController* aim = _aimController.get();
  if (!aim || aim->hitCombo == _hitCombo) return;
  // Stored before the label is checked, so each change is handled once, even with no label.
  _hitCombo = aim->hitCombo;
  TextLabel* label = countText.get();
  if (!label) return;
  label->SetText(std::to_string(_hitCombo) + "X");
  // A punch still under way settles first, so punches never stack into a bigger label.
  Tween::KillTarget(label->transform(), true);
  Tween::PunchScale(label->transform(), Vec3(0.5f), 0.3f, 10, 1.f);
  // Comes last, so a reset to 0 hides the label and the next hit shows it again with its new text.
  label->gameObject()->SetActive(_hitCombo != 0);
}
