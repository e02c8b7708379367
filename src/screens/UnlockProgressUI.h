// The bar on the win screen that shows how close the player is to the first sniper
// level: a mask slid along X over the fill, and a percentage.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

class TextLabel;

class UnlockProgressUI : public Behaviour {
  CS_OBJECT(UnlockProgressUI)

 public:
  Ref<Transform> progressMask;
  Ref<TextLabel> percentageText;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  // Moves the bar and the percentage to `newPercentage` (0..1) over `time` real
  // seconds, after a pause of a fifth of that; a time of 0 jumps.
  void Animate(float newPercentage, float time);
  float percentage() const { return _percentage; }

  // Where the mask sits for a fraction: these fit the authored bar's geometry.
  static float MaskX(float fraction) { return fraction * 4.63f - 6.21f; }

 private:
  void SetPercentage(float p);
  float _startX = 0.f;
  float _percentage = 0.f;
  Tweener _maskTween, _valueTween;
};
