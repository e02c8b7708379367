/*
 * Implements the angle, quaternion and vector helpers as functions without shared state. Degrees
 * go in and come out, with radians used only inside. The rotation helpers build on each other:
 * QuatRotateTowards measures with QuatAngle and steps with QuatSlerp. Inputs too short to give a
 * direction get a fixed answer instead of a division by zero.
 */
#include "platform/core/Math.h"

#include <glm/gtc/matrix_transform.hpp>

float Mathf::DeltaAngle(float current, float target) {
  // fmod keeps the sign of the difference, so d lies between -360 and 360 and one correction is
  // enough. From 350 to 10, d is -340 and becomes 20; exactly -180 becomes 180.
  float d = std::fmod(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself stops the step from overshooting and then swinging around it.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Quat QuatAngleAxis(float degrees, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len < Mathf::Epsilon) return kIdentityQuat;
  return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}

Quat QuatFromEuler(const Vec3& e) {
  const Quat qx = glm::angleAxis(e.x * Mathf::Deg2Rad, Vector3::right);
  const Quat qy = glm::angleAxis(e.y * Mathf::Deg2Rad, Vector3::up);
  const Quat qz = glm::angleAxis(e.z * Mathf::Deg2Rad, Vector3::forward);
  // The rightmost factor acts first, giving Z, X, Y. EulerFromQuat relies on this same order.
  return glm::normalize(qy * qx * qz);
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0.f) a += 360.f;
  // A tiny negative angle plus 360 can round to 360 itself, which would break the [0, 360) range.
  if (a >= 360.f - 1e-4f) a = 0.f;
  return a;
}

Vec3 EulerFromQuat(const Quat& qIn) {
  // Decompose R = Ry * Rx * Rz. With m = rotation matrix (column-major in glm):
  // m[2][1] (row 1, col 2) = -sin(x).
  const Quat q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  const float sx = -m[2][1];
  float x, y, z;
  if (std::fabs(sx) > 0.99999f) {
    // Gimbal lock: pitch at +-90; fold roll into yaw.
    x = std::copysign(Mathf::PI * 0.5f, sx);
    // Here only yaw and roll combined can be recovered. Euler (90, 30, 10) comes back as (90, 20,
    // 0), which is the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  } else {
    // asin gives a pitch within -90 to 90, so after wrapping x is in 0 to 90 or 270 to 360. Other
    // pitches come back as an equivalent triple: (120, 0, 0) reads as (60, 180, 180).
    x = std::asin(Mathf::Clamp(sx, -1.f, 1.f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quat QuatLookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  const float len = glm::length(forwardIn);
  if (len < Mathf::Epsilon) return kIdentityQuat;
  const Vec3 f = forwardIn / len;
  Vec3 r = glm::cross(upIn, f);
  if (glm::length(r) < 1e-5f) {
    // Forward parallel to up: pick any perpendicular right axis.
    r = glm::cross(std::fabs(f.y) < 0.9f ? Vector3::up : Vector3::right, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float QuatAngle(const Quat& a, const Quat& b) {
  // atan2 of the relative rotation's parts stays accurate for tiny angles, where
  // acos of a dot product near 1 does not.
  const Quat r = glm::inverse(glm::normalize(a)) * glm::normalize(b);
  const float v = glm::length(Vec3(r.x, r.y, r.z));
  // v and w are the sine and cosine of half the angle. q and -q are the same rotation, so fabs
  // takes the shorter turn and the result stays within 0 to 180.
  return 2.f * std::atan2(v, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quat QuatSlerp(const Quat& a, const Quat& b, float t) {
  t = Mathf::Clamp01(t);
  Quat bb = b;
  if (glm::dot(a, b) < 0.f) bb = -b;  // the short way round
  return glm::normalize(glm::slerp(a, bb, t));
}

Quat QuatRotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = QuatAngle(from, to);
  // Also keeps the division below away from zero. For rotations 90 degrees apart and a limit of
  // 30, t is 1/3.
  if (angle < 1e-4f) return to;
  return QuatSlerp(from, to, std::min(1.f, maxDegrees / angle));
}

Vec3 Vec3MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDistance || len < Mathf::Epsilon) return target;
  return current + d / len * maxDistance;
}

float Vec3Angle(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < Mathf::Epsilon || lb < Mathf::Epsilon) return 0.f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
  return std::acos(Mathf::Clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * Mathf::Rad2Deg;
}

Vec3 Vec3Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
