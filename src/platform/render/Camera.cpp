/*
 * Derives a camera's matrices from its lens fields, viewport and transform, and converts points
 * between world, viewport and screen space. Nothing is cached: each query reads the current
 * fields, so they may change at any time. Screen conversions go through the viewport ones, with
 * pixelRect() linking the two. Converted points carry their distance along forward as z, which the
 * way back needs to find the depth.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"

// shakeOffset is left out because it is run-time state.
void Camera::Fields(FieldVisitor& v) {
  Visit(v, "fieldOfView", fieldOfView);
  Visit(v, "sensorSize", sensorSize);
  Visit(v, "orthographic", orthographic);
  Visit(v, "orthographicSize", orthographicSize);
  Visit(v, "nearClipPlane", nearClipPlane);
  Visit(v, "farClipPlane", farClipPlane);
  Visit(v, "depth", depth);
  Visit(v, "cullingMask", cullingMask);
  Visit(v, "rect", rect);
  Visit(v, "clearFlags", clearFlags);
  Visit(v, "backgroundColor", backgroundColor);
}

// A 12 mm focal length on a 24 mm high sensor gives 2 * atan(1), or 90 degrees.
float Camera::FocalLengthToFieldOfView(float focal, float sensorHeight) {
  if (focal <= 0.f) focal = 1e-3f;
  return 2.f * std::atan(sensorHeight / (2.f * focal)) * Mathf::Rad2Deg;
}

float Camera::FieldOfViewToFocalLength(float fov, float sensorHeight) {
  // The clamp keeps the tangent above zero for the division below.
  const float half = Mathf::Clamp(fov, 1e-3f, 179.f) * 0.5f * Mathf::Deg2Rad;
  return sensorHeight / (2.f * std::tan(half));
}

float Camera::focalLength() const { return FieldOfViewToFocalLength(fieldOfView, sensorSize.y); }
// Only the angle is stored, so a later change of sensorSize.y alters the focal length, not the
// view.
void Camera::SetFocalLength(float mm) { fieldOfView = FocalLengthToFieldOfView(mm, sensorSize.y); }

Vec4 Camera::pixelRect() const {
  const float sw = float(Screen::width()), sh = float(Screen::height());
  const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  // Clamping edges rather than sizes crops an overhanging rect: x = -0.25 with width 1 covers 0 to
  // 0.75.
  const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
  return {x0 * sw, y0 * sh, std::max(0.f, x1 - x0) * sw, std::max(0.f, y1 - y0) * sh};
}

float Camera::aspect() const {
  const Vec4 r = pixelRect();
  return r.w > 0.f ? r.z / r.w : 1.f;
}

Mat4 Camera::projectionMatrix() const {
  // Perspective needs a near plane above zero, and both projections divide by far minus near.
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(Mathf::Clamp(fieldOfView, 1e-3f, 179.f) * Mathf::Deg2Rad, aspect(), n, f);
}

// The camera's frame in world space with view-space axes: x right, y up, z backwards.
static Mat4 CameraFrame(const Transform* t) {
  const Quat q = t->rotation();
  Mat4 m(1.f);
  m[0] = Vec4(q * Vector3::right, 0.f);
  m[1] = Vec4(q * Vector3::up, 0.f);
  m[2] = Vec4(-(q * Vector3::forward), 0.f);
  m[3] = Vec4(t->position(), 1.f);
  return m;
}

Mat4 Camera::worldToCameraMatrix() const { return glm::inverse(CameraFrame(transform())); }

// The shift is applied after the view matrix, hence in camera axes; it is negated because moving
// the camera right moves the scene left.
Mat4 Camera::renderViewMatrix() const { return glm::translate(Mat4(1.f), -shakeOffset) * worldToCameraMatrix(); }

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 clip = projectionMatrix() * worldToCameraMatrix() * Vec4(world, 1.f);
  // Keeps the sign of w, so in perspective a point behind the camera comes out mirrored; check z
  // before using x and y.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const Vec3 ndc = Vec3(clip) / w;
  const float dist = glm::dot(world - transform()->position(), transform()->forward());
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, dist};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  const Vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  const float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f;
  float hx, hy;
  if (orthographic) {
    hy = orthographicSize;
    hx = hy * aspect();
  } else {
    const float t = std::tan(Mathf::Clamp(fieldOfView, 1e-3f, 179.f) * 0.5f * Mathf::Deg2Rad);
    // The half height grows with distance: 60 degrees at 10 units gives about 5.77.
    hy = t * v.z;
    hx = hy * aspect();
  }
  return Vec3(CameraFrame(transform()) * Vec4(nx * hx, ny * hy, -v.z, 1.f));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  const Vec4 r = pixelRect();
  return ViewportToWorldPoint({r.z > 0.f ? (s.x - r.x) / r.z : 0.f, r.w > 0.f ? (s.y - r.y) / r.w : 0.f, s.z});
}

Ray Camera::ScreenPointToRay(const Vec2& pixels) const {
  const float n = std::max(nearClipPlane, 1e-4f);
  // The ray starts on the near plane, not at the camera's position.
  const Vec3 a = ScreenToWorldPoint({pixels.x, pixels.y, n});
  Vec3 dir;
  if (orthographic) {
    dir = transform()->forward();
  } else {
    dir = a - transform()->position();
    const float len = glm::length(dir);
    dir = len > 0.f ? dir / len : transform()->forward();
  }
  return {a, dir};
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cams = FindObjectsOfType<Camera>();
  // A stable sort keeps cameras of equal depth in the order they were found.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cams;
}

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (c->CompareTag("MainCamera")) return c;
    if (!best || c->depth > best->depth) best = c;
  }
  return best;
}
