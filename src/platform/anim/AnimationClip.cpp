/*
 * Samples keyframed bone tracks and keeps the registry of clips by name. A sample first wraps or
 * clamps the time, returns the end key when the time lies outside the keys, and otherwise
 * interpolates within the segment that holds it. An empty track yields a zero offset or the
 * identity rotation, which leaves the bone at rest.
 */
#include "platform/anim/AnimationClip.h"

#include <map>

namespace {
// Index of the key segment [i, i+1] that holds t; keys are sorted by time.
template <class K>
size_t Segment(const std::vector<K>& keys, float t) {
  // Stops at the last segment, so i + 1 is a valid key for two or more keys. With keys at 0, 1 and
  // 2, t = 1.5 gives 1; a time exactly on an inner key belongs to the later segment.
  size_t i = 0;
  while (i + 2 < keys.size() && keys[i + 1].time <= t) ++i;
  return i;
}

float Wrap(float t, bool loop, float length) {
  if (!loop || length <= 0.f) return Mathf::Clamp(t, 0.f, std::max(length, 0.f));
  float w = std::fmod(t, length);
  // fmod keeps the sign of t: with length 2, t = -0.5 stays -0.5 and becomes 1.5 here.
  if (w < 0.f) w += length;
  return w;
}

// Catmull-Rom tangent at key i (per second), one-sided at the ends.
template <class K, class V>
V Tangent(const std::vector<K>& keys, size_t i, V (*value)(const K&)) {
  const size_t n = keys.size();
  const size_t a = i == 0 ? 0 : i - 1;
  const size_t b = i + 1 >= n ? n - 1 : i + 1;
  const float dt = keys[b].time - keys[a].time;
  // Neighbours at the same time would divide by zero, so the tangent is flat.
  if (dt <= 0.f) return V(0.f);
  return (value(keys[b]) - value(keys[a])) / dt;
}

Vec3 PosOf(const Vec3Key& k) { return k.value; }
Vec4 QuatOf(const QuatKey& k) { return Vec4(k.value.x, k.value.y, k.value.z, k.value.w); }

template <class V>
V Hermite(const V& p0, const V& m0, const V& p1, const V& m1, float s, float dt) {
  // s is the fraction of the segment from 0 to 1; the tangents are per second, so dt scales them
  // to the segment.
  const float s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * dt * m0 + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * dt * m1;
}
}  // namespace

Vec3 BoneTrack::SamplePosition(float t, Interpolation mode, bool loop, float length) const {
  if (position.empty()) return Vec3(0.f);
  t = Wrap(t, loop, length);
  if (position.size() == 1 || t <= position.front().time) return position.front().value;
  if (t >= position.back().time) return position.back().value;
  const size_t i = Segment(position, t);
  const Vec3Key& a = position[i];
  const Vec3Key& b = position[i + 1];
  const float dt = b.time - a.time;
  if (dt <= 0.f) return b.value;
  const float s = (t - a.time) / dt;
  if (mode == Interpolation::Linear) return a.value + (b.value - a.value) * s;
  return Hermite(a.value, Tangent<Vec3Key, Vec3>(position, i, PosOf), b.value,
                 Tangent<Vec3Key, Vec3>(position, i + 1, PosOf), s, dt);
}

Quat BoneTrack::SampleRotation(float t, Interpolation mode, bool loop, float length) const {
  if (rotation.empty()) return kIdentityQuat;
  t = Wrap(t, loop, length);
  if (rotation.size() == 1 || t <= rotation.front().time) return rotation.front().value;
  if (t >= rotation.back().time) return rotation.back().value;
  const size_t i = Segment(rotation, t);
  const QuatKey& a = rotation[i];
  const QuatKey& b = rotation[i + 1];
  const float dt = b.time - a.time;
  if (dt <= 0.f) return b.value;
  const float s = (t - a.time) / dt;
  if (mode == Interpolation::Linear) return glm::normalize(glm::slerp(a.value, b.value, s));
  // Cubic: Hermite on the four components with Catmull-Rom tangents, then normalised.
  // Keys of a procedural clip stay within one hemisphere, so no sign flips are needed.
  Vec4 v = Hermite(QuatOf(a), Tangent<QuatKey, Vec4>(rotation, i, QuatOf), QuatOf(b),
                   Tangent<QuatKey, Vec4>(rotation, i + 1, QuatOf), s, dt);
  const float len = glm::length(v);
  if (len < 1e-6f) return b.value;
  v /= len;
  // The Quat constructor takes w first, while QuatOf stores it last.
  return Quat(v.w, v.x, v.y, v.z);
}

const BoneTrack* AnimationClip::FindTrack(const std::string& bone) const {
  for (const BoneTrack& t : tracks)
    if (t.bone == bone) return &t;
  return nullptr;
}

float AnimationClip::MarkerTime(const std::string& marker) const {
  for (const ClipMarker& m : markers)
    if (m.name == marker) return m.time;
  return -1.f;
}

namespace {
std::map<std::string, std::shared_ptr<const AnimationClip>>& clips() {
  // Built on first use, so a clip can be registered from another file's static initialiser.
  static std::map<std::string, std::shared_ptr<const AnimationClip>> m;
  return m;
}
}  // namespace

void AnimationClips::Register(std::shared_ptr<const AnimationClip> clip) {
  if (clip) clips()[clip->name] = std::move(clip);
}

// The registry keeps ownership; registering another clip under the same name can end the life of
// the one returned.
const AnimationClip* AnimationClips::Find(const std::string& name) {
  auto it = clips().find(name);
  return it == clips().end() ? nullptr : it->second.get();
}

std::vector<std::string> AnimationClips::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : clips()) out.push_back(k);
  return out;
}
