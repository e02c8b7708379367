#include "platform/core/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// CHROMASHOT_FLOAT_CHARCONV is set by the build when the standard library has
// floating-point std::from_chars and std::to_chars.
#if CHROMASHOT_FLOAT_CHARCONV
#include <charconv>
#endif

namespace NumberText {
namespace portable {
namespace {
// What std::from_chars takes: an optional '-', then digits, a point and an exponent,
// or "inf", "infinity", "nan" (any case). strtod takes more (blanks, '+', hex).
bool LooksDecimal(std::string_view t) {
  if (!t.empty() && t[0] == '-') t.remove_prefix(1);
  if (t.empty()) return false;
  const char c = t[0];
  if (c >= '0' && c <= '9') return !(t.size() > 1 && c == '0' && (t[1] == 'x' || t[1] == 'X'));
  return c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

template <class T>
bool ParseAs(std::string_view text, T& out) {
  if (!LooksDecimal(text)) return false;
  char small[64];
  std::string large;
  const char* s = small;
  if (text.size() < sizeof small) {
    std::memcpy(small, text.data(), text.size());
    small[text.size()] = '\0';
  } else {
    large.assign(text);
    s = large.c_str();
  }
  char* end = nullptr;
  errno = 0;
  const T v = sizeof(T) == sizeof(float) ? T(std::strtof(s, &end)) : T(std::strtod(s, &end));
  if (end != s + text.size()) return false;
  // Too large, or so small that nothing but zero is left: past the type's range.
  if (errno == ERANGE && (std::isinf(v) || v == T(0))) return false;
  out = v;
  return true;
}

template <class T>
std::string FormatAs(T value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const bool negative = std::signbit(value);
  if (value == T(0)) return negative ? "-0" : "0";
  // The fewest significant digits that read back to the same value.
  constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  char buf[64];
  int digits = 1;
  for (; digits < kMaxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, double(value));
    const T back = sizeof(T) == sizeof(float) ? T(std::strtof(buf, nullptr)) : T(std::strtod(buf, nullptr));
    if (back == value) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, double(value));
  // buf is "-d.ddde+XX": the digits without the point, and the decimal exponent.
  std::string mantissa;
  const char* p = buf + (negative ? 1 : 0);
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  const int exponent = std::atoi(p + 1);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int n = int(mantissa.size());

  std::string sci = mantissa.substr(0, 1);
  if (n > 1) sci += "." + mantissa.substr(1);
  char expText[16];
  std::snprintf(expText, sizeof expText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  sci += expText;

  std::string fixed;
  if (exponent >= n - 1) {
    // A whole number is written with all its digits, exact, as printf's %f does
    // (123456792, not 123456790 padded).
    char whole[400];  // the largest double has 309 digits
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(value)));
    fixed = whole;
  } else if (exponent >= 0) {
    fixed = mantissa.substr(0, size_t(exponent + 1)) + "." + mantissa.substr(size_t(exponent + 1));
  } else {
    fixed = "0." + std::string(size_t(-exponent - 1), '0') + mantissa;
  }
  const std::string& shorter = fixed.size() <= sci.size() ? fixed : sci;
  return negative ? "-" + shorter : shorter;
}
}  // namespace

bool Parse(std::string_view text, float& out) { return ParseAs(text, out); }
bool Parse(std::string_view text, double& out) { return ParseAs(text, out); }
std::string Format(float value) { return FormatAs(value); }
std::string Format(double value) { return FormatAs(value); }
}  // namespace portable

#if CHROMASHOT_FLOAT_CHARCONV
namespace {
template <class T>
bool ParseCharconv(std::string_view text, T& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  T v{};
  auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) return false;
  out = v;
  return true;
}
template <class T>
std::string FormatCharconv(T value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}
}  // namespace
bool Parse(std::string_view text, float& out) { return ParseCharconv(text, out); }
bool Parse(std::string_view text, double& out) { return ParseCharconv(text, out); }
std::string Format(float value) { return FormatCharconv(value); }
std::string Format(double value) { return FormatCharconv(value); }
#else
bool Parse(std::string_view text, float& out) { return portable::Parse(text, out); }
bool Parse(std::string_view text, double& out) { return portable::Parse(text, out); }
std::string Format(float value) { return portable::Format(value); }
std::string Format(double value) { return portable::Format(value); }
#endif
}  // namespace NumberText
