// Colour distance as the eye sees it: CIE 1976 Delta E between two colours in
// CIE L*a*b* under the D65 white point. Everything in the game that asks "is this
// the same colour" (the missile, the gun's colour choice, the crosshair) goes
// through here. A distance below 1.0 counts as a match.
#pragma once

#include <array>

#include "platform/core/Math.h"

class ColorHelper {
 public:
  ColorHelper() = delete;
  // Perceptual distance of two colours; 0 for equal colours, alpha ignored.
  static double CalculateDeltaE(const Color& colorX, const Color& colorY);

 private:
  friend struct ColorHelperTestAccess;
  // L*, a*, b* of an sRGB colour.
  static std::array<double, 3> RGBtoLABColors(const Color& c);
};
