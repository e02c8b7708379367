// Floating-point numbers to and from text, the same on every platform the game runs
// on. Reading takes the whole text or nothing: no blanks, no leading '+', the decimal
// point is always '.' (the C locale), "inf" and "nan" are read as such; a number past
// the type's range is refused. Writing gives the shortest text that reads back to the
// very same value (0.1f shows as "0.1"), in plain or exponent form, whichever is
// shorter (plain on a tie): what std::to_chars writes.
#pragma once

#include <string>
#include <string_view>

namespace NumberText {
bool Parse(std::string_view text, float& out);
bool Parse(std::string_view text, double& out);
std::string Format(float value);
std::string Format(double value);

// The same made from the C library alone, for a standard library without
// floating-point <charconv> (the browser's); the functions above use <charconv>
// where it has it. Public so that a test compares the two.
namespace portable {
bool Parse(std::string_view text, float& out);
bool Parse(std::string_view text, double& out);
std::string Format(float value);
std::string Format(double value);
}  // namespace portable
}  // namespace NumberText
