// Animation clips: keyframed local rotations and positions per bone, sampled with
// linear or cubic interpolation. Values are relative to the bone's rest pose
// (rotation = rest * key, position = rest + key * the animator's position scale),
// so one clip drives figures of every size.
//
// Clips are made in code (HumanoidClips.cpp) and found by name in AnimationClips.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

enum class Interpolation { Linear, Cubic };
template <>
struct EnumNames<Interpolation> {
  static constexpr const char* names[] = {"Linear", "Cubic"};
};

struct Vec3Key {
  float time = 0.f;
  Vec3 value{0.f};
};
struct QuatKey {
  float time = 0.f;
  Quat value = kIdentityQuat;
};

struct BoneTrack {
  std::string bone;  // the bone object's name under the animated object
  std::vector<Vec3Key> position;  // offsets from the rest position; empty = none
  std::vector<QuatKey> rotation;  // rotations after the rest rotation; empty = none

  Vec3 SamplePosition(float t, Interpolation mode, bool loop, float length) const;
  Quat SampleRotation(float t, Interpolation mode, bool loop, float length) const;
};

// A named moment of a clip ("Release" of a throw, "Impact" of a stomp). State
// machines bind operations to markers, so a clip's timing lives with the clip.
struct ClipMarker {
  std::string name;
  float time = 0.f;  // seconds into the clip
};

class AnimationClip {
 public:
  std::string name;
  float length = 1.f;  // seconds
  Interpolation interpolation = Interpolation::Cubic;
  // A looping clip wraps its keys: the key at `length` should equal the one at 0.
  bool loop = true;
  std::vector<BoneTrack> tracks;
  std::vector<ClipMarker> markers;

  const BoneTrack* FindTrack(const std::string& bone) const;
  // Marker time in seconds, or a negative number when there is no such marker.
  float MarkerTime(const std::string& marker) const;
};

namespace AnimationClips {
// Registers a clip under its name, replacing one of the same name.
void Register(std::shared_ptr<const AnimationClip> clip);
// nullptr when no clip has that name.
const AnimationClip* Find(const std::string& name);
std::vector<std::string> Names();
}  // namespace AnimationClips
