// Colour distance as the eye sees it: CIE 1976 Delta E between two colours in
// CIE L*a*b* under the D65 white point, and the one colour-match rule built on it.
// Everything in the game that asks "is this the same colour" (the missile, the gun's
// colour choice, the crosshair, the playtest bot) asks Matches().
#pragma once

#include <array>

#include "platform/core/Math.h"

class ColorHelper {
 public:
  ColorHelper() = delete;
  // Two colours match when their distance is below this.
  static constexpr double kMatchTolerance = 1.0;
  // The aim hint forgives more: the crosshair shows a match up to this distance, so a
  // colour that is nearly right already looks right while aiming.
  static constexpr double kAimHintTolerance = 5.0;

  // Perceptual distance of two colours; 0 for equal colours, alpha ignored.
  static double CalculateDeltaE(const Color& colorX, const Color& colorY);
  // The colour-match rule: a rainbow missile matches every colour, any other colour
  // matches when its distance is below `tolerance`.
  static bool Matches(const Color& a, const Color& b, bool rainbow = false, double tolerance = kMatchTolerance);

 private:
  friend struct ColorHelperTestAccess;
  // L*, a*, b* of an sRGB colour.
  static std::array<double, 3> RGBtoLABColors(const Color& c);
};
