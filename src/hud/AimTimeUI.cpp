/*
 * Scales a bar by the share of aim time left, read from the aim controller each frame.
 */
#include "hud/AimTimeUI.h"

#include "aiming/AimController.h"
#include "platform/core/Engine.h"

void AimTimeUI::Start() {
  _aimController = FindObjectOfType<AimController>();
  if (GameObject* c = content.get()) c->SetActive(false);
}

void AimTimeUI::StartAiming() {
  AimController* aim = _aimController.get();
  // Without a time limit the frame stays hidden.
  if (aim && aim->MaxAimTime() > 0.f)
    if (GameObject* c = content.get()) c->SetActive(true);
}

void AimTimeUI::StopAiming() {
  if (!_aimController) return;
  if (GameObject* c = content.get()) c->SetActive(false);
}

void AimTimeUI::Update() {
  AimController* aim = _aimController.get();
  Transform* bar = aimTimeBar.get();
  // Without a limit there is no length to show (and nothing to divide by).
  if (!aim || !bar || aim->MaxAimTime() <= 0.f) return;
  // With a 2 s limit, 0.5 s into the aim leaves 1 - 0.5 / 2 = 0.75; past the limit the scale holds
  // at 0.01.
  const float left = 1.f - (Time::unscaledTime() - aim->StartAimTime()) / aim->MaxAimTime();
  bar->SetLocalScale({std::max(left, 0.01f), 1.f, 1.f});
}
