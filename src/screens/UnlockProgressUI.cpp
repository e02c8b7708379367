/*
 * Drives the mask's local X and the percentage label together, either at once or through two
 * tweens with the same delay and duration. The label's tween starts from the stored fraction,
 * which SetPercentage() updates on every step.
 */
#include "screens/UnlockProgressUI.h"

#include <cmath>
#include <string>

#include "platform/render/TextLabel.h"

void UnlockProgressUI::Fields(FieldVisitor& v) {
  Visit(v, "progressMask", progressMask);
  Visit(v, "percentageText", percentageText);
}

void UnlockProgressUI::Awake() {
  if (Transform* m = progressMask.get()) _startX = m->position().x;
}

void UnlockProgressUI::SetPercentage(float p) {
  _percentage = p;
  // The small addition keeps float error from flooring a whole percent one too low: 28.99999 reads
  // 29%, not 28%.
  if (TextLabel* t = percentageText.get()) t->SetText(std::to_string(int(std::floor(p * 100.f + 1e-4f))) + "%");
}

void UnlockProgressUI::Animate(float newPercentage, float time) {
  // Running tweens stop first, or they would keep overwriting the new position and value, even
  // after a jump.
  _maskTween.Kill();
  _valueTween.Kill();
  Transform* mask = progressMask.get();
  if (time <= 0.f) {
    if (mask) {
      Vec3 p = mask->localPosition();
      p.x = MaskX(newPercentage);
      mask->SetLocalPosition(p);
    }
    SetPercentage(newPercentage);
    return;
  }
  if (mask) {
    Vec3 to = mask->localPosition();
    to.x = MaskX(newPercentage);
    _maskTween = Tween::MoveLocal(mask, to, time).SetDelay(0.2f * time);
  }
  _valueTween = Tween::To<float>(
                    this, [this] { return _percentage; }, [this](float p) { SetPercentage(p); }, newPercentage, time)
                    .SetDelay(0.2f * time);
}
