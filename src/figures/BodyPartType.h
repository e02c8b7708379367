// The ten body parts of a voxel figure, in the order colour configurations and
// sub-mesh maps list them: figure descriptions, the built figures and the characters
// that wear them all use this one kind.
#pragma once

#include "platform/core/Fields.h"

enum class BodyPartType {
  Head = 0,
  Torso = 1,
  ArmUpperLeft = 2,
  ArmUpperRight = 3,
  ArmLowerLeft = 4,
  ArmLowerRight = 5,
  LegUpperLeft = 6,
  LegUpperRight = 7,
  LegLowerLeft = 8,
  LegLowerRight = 9,
};
inline constexpr int kBodyPartCount = 10;

template <>
struct EnumNames<BodyPartType> {
  static constexpr const char* names[] = {"Head",         "Torso",        "ArmUpperLeft", "ArmUpperRight",
                                          "ArmLowerLeft", "ArmLowerRight", "LegUpperLeft", "LegUpperRight",
                                          "LegLowerLeft", "LegLowerRight"};
};
