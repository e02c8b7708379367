// Numbers to and from text: the portable conversions (the browser build's) must write
// and read exactly what <charconv> does on the desktop, or saves, dumps and scripts
// would differ between the two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "platform/core/NumberText.h"

namespace {
// Copies the bits with memcpy because reading a float through a pointer to an integer breaks the
// aliasing rules.
float FloatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
double DoubleFromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
}  // namespace

TEST(NumberText, PortableWritesWhatCharconvWrites) {
  // The list holds the edges of the float range: the largest finite value, the smallest normal one
  // (1.17549435e-38), the smallest subnormal (1e-45) and 2^24. Text is compared, so -0 must keep
  // its sign, which a numeric comparison would miss.
  const float floats[] = {0.1f, 1.f, -1.f, 0.f, -0.f, 100.f, 1e7f, 1e8f, 123456789.f, 1e-5f, 0.0001f, 3.4028235e38f,
                          1e-45f, 1.17549435e-38f, 0.3f, 2.5f, 1234.5678f, -0.02f, 16777216.f, 1e21f, 1e22f};
  for (float f : floats) EXPECT_EQ(NumberText::portable::Format(f), NumberText::Format(f)) << f;
  const double doubles[] = {0.1, 1.0 / 3.0, 1e16, 1e15, 123456.0, 1e-7, 5e-324, 1.7976931348623157e308, -2.5e-10};
  for (double d : doubles) EXPECT_EQ(NumberText::portable::Format(d), NumberText::Format(d)) << d;

  // Any bit pattern: every exponent and mantissa shape.
  std::mt19937_64 gen(7);
  // The fixed seed repeats the same patterns on each run, and ASSERT stops at the first mismatch
  // instead of printing thousands.
  for (int i = 0; i < 20000; ++i) {
    const float f = FloatFromBits(uint32_t(gen()));
    // Infinities and NaNs are skipped; this also skips the turn's double, so fewer than 20000
    // doubles are compared.
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(NumberText::portable::Format(f), NumberText::Format(f)) << f;
    const double d = DoubleFromBits(gen());
    if (!std::isfinite(d)) continue;
    ASSERT_EQ(NumberText::portable::Format(d), NumberText::Format(d)) << d;
  }
}

TEST(NumberText, WrittenTextReadsBackToTheSameValue) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> any(-1000.f, 1000.f);
  for (int i = 0; i < 2000; ++i) {
    const float f = any(gen);
    float back = 0;
    ASSERT_TRUE(NumberText::portable::Parse(NumberText::portable::Format(f), back));
    // Exact equality, with no tolerance: one lost digit in the text would give a neighbouring
    // float.
    ASSERT_EQ(back, f);
  }
}

TEST(NumberText, ReadsTheWholeTextOrNothing) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // A leading space, a plus sign and hex are refused here though strtod takes them.
  const Case cases[] = {
      {"1.5", true, 1.5},   {"-0.25", true, -0.25}, {".5", true, 0.5},     {"1e3", true, 1000},
      {"2E-2", true, 0.02}, {"7", true, 7},         {"", false, 0},        {" 1", false, 0},
      {"1 ", false, 0},     {"+1", false, 0},       {"0x10", false, 0},    {"1.5abc", false, 0},
      {"abc", false, 0},    {"-", false, 0},        {"1e999", false, 0},   {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    for (bool portable : {false, true}) {
      // No case has the value -99, so finding it afterwards proves that a refused text such as
      // "1e999" wrote nothing.
      double d = -99;
      const bool ok = portable ? NumberText::portable::Parse(c.text, d) : NumberText::Parse(c.text, d);
      EXPECT_EQ(ok, c.ok) << '"' << c.text << "\" portable=" << portable;
      EXPECT_EQ(d, c.ok ? c.value : -99) << '"' << c.text << "\" (a refused text leaves the value alone)";
      float f = -99;
      const bool okF = portable ? NumberText::portable::Parse(c.text, f) : NumberText::Parse(c.text, f);
      // Only acceptance is checked, since 0.02 as a float differs from the double in the table.
      EXPECT_EQ(okF, c.ok) << '"' << c.text << "\" as float, portable=" << portable;
    }
  }
  // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it cannot share the table.
  float big = 0;
  EXPECT_FALSE(NumberText::portable::Parse("1e39", big)) << "past the float range";
  EXPECT_FALSE(NumberText::Parse("1e39", big));
  double inf = 0;
  // Infinity is read when spelled out, whereas a number too large is refused rather than turned
  // into it.
  EXPECT_TRUE(NumberText::portable::Parse("inf", inf));
  EXPECT_TRUE(std::isinf(inf));
}
