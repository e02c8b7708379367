#include "aiming/SniperOverlay.h"

#include "platform/tween/Tween.h"

void SniperOverlay::HideScope() {
  Tween::Delay(this, 0.4f, Clock::Unscaled, [this] {
    if (GameObject* c = content.get()) c->SetActive(false);
  });
}
