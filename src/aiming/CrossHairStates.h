#pragma once

#include "platform/core/Fields.h"

// What the crosshair says about the part under it.
enum class CrossHairStates { Normal = 0, NoHit = 1, Hit = 2 };
template <>
struct EnumNames<CrossHairStates> {
  static constexpr const char* names[] = {"Normal", "NoHit", "Hit"};
};
