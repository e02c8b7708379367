/*
 * Clamps the progress to 0..1 and evaluates the formula of the chosen ease.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/core/Math.h"

namespace {
// The overshoot of the Back eases: about 10% past the end.
constexpr float kBack = 1.70158f;
// Each half of InOutBack is drawn at half height, so it needs a larger constant to overshoot by
// about the same 10%.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that meet at 1. The later three dip to 0.75, 0.9375 and 0.984375, at t = 1.5/d,
// 2.25/d and 2.625/d, so each bounce is a quarter as deep as the one before.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float EaseEvaluate(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    case Ease::InSine: return 1.f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - (2.f - 2.f * t) * (2.f - 2.f * t) * 0.5f;
    case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::InOutBack:
      if (t < 0.5f) {
        const float u = 2.f * t;
        return u * u * ((kBackInOut + 1.f) * u - kBackInOut) * 0.5f;
      } else {
        const float u = 2.f * t - 2.f;
        return (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f) * 0.5f;
      }
    case Ease::OutBounce: return OutBounce(t);
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}
