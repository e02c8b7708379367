#pragma once

#include "platform/core/Fields.h"

// A Sniper level gets the sniper gun and the scope overlay.
enum class LevelType { Standard = 0, Sniper = 1 };

template <>
struct EnumNames<LevelType> {
  static constexpr const char* names[] = {"Standard", "Sniper"};
};
