#include "common/ColorHelper.h"

#include <cmath>

namespace {
// sRGB channel to linear light, scaled to 0..100.
double Linearize(float channel) {
  const double v = channel;
  const double lin = v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92;
  return lin * 100.0;
}

// The L*a*b* companding function. The exponent is the decimal 0.3333333333 rather
// than an exact third: white against black then measures 100.0000007, the figure the
// colour tables of our levels were tuned with.
double LabF(double t) { return t > 0.008856 ? std::pow(t, 0.3333333333) : 7.787 * t + 0.13793103448275862; }
}  // namespace

std::array<double, 3> ColorHelper::RGBtoLABColors(const Color& c) {
  const double r = Linearize(c.r), g = Linearize(c.g), b = Linearize(c.b);
  // Linear RGB to XYZ, normalised by the D65 white point.
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 95.047;
  const double y = (0.2126 * r + 0.7152 * g + 0.0722 * b) / 100.0;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 108.883;
  const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ColorHelper::CalculateDeltaE(const Color& colorX, const Color& colorY) {
  const std::array<double, 3> x = RGBtoLABColors(colorX);
  const std::array<double, 3> y = RGBtoLABColors(colorY);
  const double dl = x[0] - y[0], da = x[1] - y[1], db = x[2] - y[2];
  return std::sqrt(da * da + dl * dl + db * db);
}

bool ColorHelper::Matches(const Color& a, const Color& b, bool rainbow, double tolerance) {
  return rainbow || CalculateDeltaE(a, b) < tolerance;
}
