// Procedural clips for the humanoid armature every voxel figure has. They are made
// in code from a few curves per bone, for a figure whose hips stand 1 unit high
// (the animator's positionScale adapts them to other sizes).
//
// Armature (bone names):
//   Hips
//     Spine
//       Neck
//       UpperArm.L  LowerArm.L  Hand.L      (left is -X, forward +Z)
//       UpperArm.R  LowerArm.R  Hand.R
//     UpperLeg.L  LowerLeg.L
//     UpperLeg.R  LowerLeg.R
//
// Clips: Idle, Walk, Run, Fall, Land, Crouch, Battlecry, Throw (markers "PickUp"
// and "Release"), Stomp (marker "Impact"), Crawl, Cheer, Cower, Flee.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace HumanoidBones {
inline constexpr const char* Hips = "Hips";
inline constexpr const char* Spine = "Spine";
inline constexpr const char* Neck = "Neck";
inline constexpr const char* UpperArmL = "UpperArm.L";
inline constexpr const char* LowerArmL = "LowerArm.L";
inline constexpr const char* HandL = "Hand.L";
inline constexpr const char* UpperArmR = "UpperArm.R";
inline constexpr const char* LowerArmR = "LowerArm.R";
inline constexpr const char* HandR = "Hand.R";
inline constexpr const char* UpperLegL = "UpperLeg.L";
inline constexpr const char* LowerLegL = "LowerLeg.L";
inline constexpr const char* UpperLegR = "UpperLeg.R";
inline constexpr const char* LowerLegR = "LowerLeg.R";
}  // namespace HumanoidBones

namespace HumanoidClips {
// Builds one clip by name; nullptr for a name it does not know.
std::shared_ptr<AnimationClip> Make(const std::string& name);
// Every clip name Make() knows.
const std::vector<std::string>& Names();
// Builds every clip and registers it with AnimationClips (idempotent).
void RegisterAll();
}  // namespace HumanoidClips
