// Whole numbers from data and saves: the range check an authored field gets, and
// arithmetic that stops at the ends of int instead of wrapping (a balance at the
// largest int that earns more coins stays there).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Adds "NAME: expected a whole number from LO to HI, got V" to `out` when `value` is
// outside [lo, hi]; `why` (optional) says what the range protects.
inline void CheckRange(std::vector<std::string>& out, const std::string& name, int64_t value, int64_t lo, int64_t hi,
                       const char* why = nullptr) {
  if (value >= lo && value <= hi) return;
  out.push_back(name + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                std::to_string(value) + (why ? std::string(" (") + why + ")" : std::string()));
}

// `value` held to [lo, hi] and returned as an int.
inline int ClampToInt(int64_t value, int64_t lo = std::numeric_limits<int>::min(),
                      int64_t hi = std::numeric_limits<int>::max()) {
  return int(value < lo ? lo : value > hi ? hi : value);
}

// a + b, held to [lo, hi] (by default, the range of int).
inline int SaturatingAdd(int a, int64_t b, int64_t lo = std::numeric_limits<int>::min(),
                         int64_t hi = std::numeric_limits<int>::max()) {
  // |b| is far below 2^62 for every caller (ints and small products of them).
  return ClampToInt(int64_t(a) + b, lo, hi);
}
