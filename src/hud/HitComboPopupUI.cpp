#include "hud/HitComboPopupUI.h"

#include <string>

#include "aiming/AimController.h"
#include "platform/render/TextLabel.h"

void HitComboPopupUI::Start() {
  if (AimController* aim = FindObjectOfType<AimController>()) _hitCombo = aim->hitCombo;
  if (_hitCombo <= 0) {
    // Switched off first: destruction waits for the end of the frame, after drawing.
    gameObject()->SetActive(false);
    Destroy(gameObject());
    return;
  }
  if (TextLabel* label = gameObject()->GetComponentInChildren<TextLabel>()) label->SetText(std::to_string(_hitCombo) + "X");
  if (GameObject* extra = rainbowExtra.get()) extra->SetActive(_hitCombo % 3 == 0);
}
