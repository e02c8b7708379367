// The standard Penner easing curves. An ease maps a tween's progress t in 0..1 to
// the fraction of the way from the start value to the end value; InBack, InOutBack
// and OutBounce leave 0..1 on the way (overshoot), so values are interpolated
// without clamping.
#pragma once

#include "platform/core/Fields.h"

enum class Ease { Linear, InQuad, OutQuad, InSine, OutSine, InOutQuad, InBack, InOutBack, OutBounce };

template <>
struct EnumNames<Ease> {
  static constexpr const char* names[] = {"Linear", "InQuad",    "OutQuad",  "InSine",   "OutSine",
                                          "InOutQuad", "InBack", "InOutBack", "OutBounce"};
};

// A tween that names no ease uses this one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// f(0) = 0 and f(1) = 1 for every ease; t outside 0..1 is clamped.
float EaseEvaluate(Ease ease, float t);
