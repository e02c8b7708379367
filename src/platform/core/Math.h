// Math types shared by the whole engine and the game: GLM vectors and quaternions,
// an RGBA colour, and the few conversions every layer needs (Euler degrees).
//
// Conventions: Y is up, +Z is forward, +X is right. A rotation's forward is
// rotation * (0,0,1). Euler angles are degrees, applied Z first, then X, then Y
// (so yaw is about world up, pitch about the yawed right axis).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Vector3 {
inline constexpr Vec3 zero{0.f, 0.f, 0.f};
inline constexpr Vec3 one{1.f, 1.f, 1.f};
inline constexpr Vec3 up{0.f, 1.f, 0.f};
inline constexpr Vec3 down{0.f, -1.f, 0.f};
inline constexpr Vec3 forward{0.f, 0.f, 1.f};
inline constexpr Vec3 back{0.f, 0.f, -1.f};
inline constexpr Vec3 right{1.f, 0.f, 0.f};
inline constexpr Vec3 left{-1.f, 0.f, 0.f};
}  // namespace Vector3

inline const Quat kIdentityQuat{1.f, 0.f, 0.f, 0.f};  // glm order: w, x, y, z

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Epsilon = 1e-6f;
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
// Smallest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float MoveTowards(float current, float target, float maxDelta);
}  // namespace Mathf

// Euler angles in degrees (x pitch, y yaw, z roll) to a quaternion, Z then X then Y.
Quat QuatFromEuler(const Vec3& eulerDegrees);
// The inverse: angles in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// A rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat QuatLookRotation(const Vec3& forward, const Vec3& up = Vector3::up);
Quat QuatAngleAxis(float degrees, const Vec3& axis);
// Angle in degrees between two rotations.
float QuatAngle(const Quat& a, const Quat& b);
Quat QuatRotateTowards(const Quat& from, const Quat& to, float maxDegrees);
Quat QuatSlerp(const Quat& a, const Quat& b, float t);
Vec3 Vec3MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
// Angle in degrees between two directions.
float Vec3Angle(const Vec3& a, const Vec3& b);
Vec3 Vec3Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to 0..1

// RGBA colour with float channels in 0..1.
struct Color {
  float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

  // Two colours are equal when the squared channel differences sum below 1e-10.
  bool operator==(const Color& o) const {
    const float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
  }
  bool operator!=(const Color& o) const { return !(*this == o); }
  // Unset means all four channels are zero (by the same equality).
  bool IsUnset() const { return *this == Color(0.f, 0.f, 0.f, 0.f); }
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color Lerp(const Color& x, const Color& y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
};

// A half-line: origin and a unit direction.
struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};
