/*
 * Cuts a box down to a convex volume and finds the screen rectangle of what is left. Matrices are
 * first turned into half-spaces; the box's faces are then clipped by one plane after another, and
 * the surviving corners are projected. The planes are not normalised, so a plane test gives a
 * usable sign and ratio but not a distance.
 */
#include "platform/render/ViewVolume.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ViewVolume {
namespace {
// Matrices are indexed column first, so a row is gathered across the four columns.
Vec4 Row(const Mat4& m, int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); }

float Side(const Plane& p, const Vec3& v) { return p.x * v.x + p.y * v.y + p.z * v.z + p.w; }

using Polygon = std::vector<Vec3>;

// Cuts a convex polyhedron, given as its faces, by a plane. The points where the faces
// cross the plane make the new face, ordered around their centre.
void Clip(std::vector<Polygon>& faces, const Plane& plane) {
  std::vector<Polygon> out;
  Polygon cap;
  for (const Polygon& f : faces) {
    Polygon kept;
    for (size_t i = 0; i < f.size(); ++i) {
      const Vec3& a = f[i];
      const Vec3& b = f[(i + 1) % f.size()];
      const float da = Side(plane, a), db = Side(plane, b);
      if (da >= 0.f) kept.push_back(a);
      if ((da >= 0.f) != (db >= 0.f)) {
        // The ends lie on different sides, so da - db cannot be zero and the fraction stays within
        // 0 and 1: da = 3, db = -1 puts x three quarters of the way to b.
        const Vec3 x = a + (b - a) * (da / (da - db));
        kept.push_back(x);
        cap.push_back(x);
      }
    }
    if (!kept.empty()) out.push_back(std::move(kept));
  }
  // The cap closes the solid again. Without it, a corner where three of the planes meet inside the
  // box would be missed.
  if (cap.size() >= 3) {
    Vec3 c(0.f);
    for (const Vec3& p : cap) c += p;
    c /= float(cap.size());
    const Vec3 n = glm::normalize(Vec3(plane));
    // u and v span the plane. Switching axis when n is close to X keeps the cross product well
    // away from zero length.
    const Vec3 u = glm::normalize(std::abs(n.x) < 0.9f ? glm::cross(n, Vec3(1, 0, 0)) : glm::cross(n, Vec3(0, 1, 0)));
    const Vec3 v = glm::cross(n, u);
    std::sort(cap.begin(), cap.end(), [&](const Vec3& a, const Vec3& b) {
      return std::atan2(glm::dot(a - c, v), glm::dot(a - c, u)) < std::atan2(glm::dot(b - c, v), glm::dot(b - c, u));
    });
    out.push_back(std::move(cap));
  }
  faces = std::move(out);
}
}  // namespace

void ClipPlanes(const Mat4& viewProj, Plane out[6]) {
  const Vec4 r0 = Row(viewProj, 0), r1 = Row(viewProj, 1), r2 = Row(viewProj, 2), r3 = Row(viewProj, 3);
  // Clip space keeps -w <= x <= w, so x + w >= 0 becomes the sum of two rows and w - x >= 0 their
  // difference.
  out[0] = r3 + r0;
  out[1] = r3 - r0;
  out[2] = r3 + r1;
  out[3] = r3 - r1;
  out[4] = r3 + r2;  // near
  out[5] = r3 - r2;  // far
}

void ShadowPlanes(const Mat4& lightViewProj, const Vec4& rect, float minDepth, float maxDepth, Plane out[6]) {
  // Texture coordinate t = 0.5 * (row . p) + 0.5 along each axis (w is 1).
  const Vec4 tx = Row(lightViewProj, 0) * 0.5f + Vec4(0, 0, 0, 0.5f);
  const Vec4 ty = Row(lightViewProj, 1) * 0.5f + Vec4(0, 0, 0, 0.5f);
  const Vec4 tz = Row(lightViewProj, 2) * 0.5f + Vec4(0, 0, 0, 0.5f);
  // Each pair bounds one axis, t - low >= 0 and then high - t >= 0: with rect.x = 0.25, a point at
  // t = 0.3 scores 0.05 and is kept.
  out[0] = tx - Vec4(0, 0, 0, rect.x);
  out[1] = Vec4(0, 0, 0, rect.z) - tx;
  out[2] = ty - Vec4(0, 0, 0, rect.y);
  out[3] = Vec4(0, 0, 0, rect.w) - ty;
  out[4] = tz - Vec4(0, 0, 0, minDepth);
  out[5] = Vec4(0, 0, 0, maxDepth) - tz;
}

MeshBounds WorldBox(const Mat4& model, const MeshBounds& b) {
  const Vec3 c = Vec3(model * Vec4(b.center(), 1.f)), h = b.size() * 0.5f;
  // Absolute values add up how far each local axis reaches along the world axes: a 2x2x2 box
  // turned 45 degrees about Z reaches 0.707 + 0.707 = 1.414 along X.
  const Vec3 reach = glm::abs(Vec3(model[0])) * h.x + glm::abs(Vec3(model[1])) * h.y + glm::abs(Vec3(model[2])) * h.z;
  return {c - reach, c + reach};
}

bool ProjectedBounds(const MeshBounds& box, std::span<const Plane> planes, const Mat4& viewProj, Vec4& ndcRect) {
  // A quick answer when a plane leaves the whole box out.
  for (const Plane& p : planes) {
    // This test alone is not enough: a box can have a corner inside each plane and still miss the
    // volume, which the clipping below finds out.
    bool anyIn = false;
    for (int i = 0; i < 8 && !anyIn; ++i)
      anyIn = Side(p, Vec3(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                           i & 4 ? box.max.z : box.min.z)) >= 0.f;
    if (!anyIn) return false;
  }
  const Vec3 lo = box.min, hi = box.max;
  // Bits 0, 1 and 2 of the index choose the high x, y and z, so corner 5 is (hi.x, lo.y, hi.z).
  auto corner = [&](int i) { return Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
  // The box's six faces, each a loop of corners.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  std::vector<Polygon> faces;
  for (const auto& f : kFaces) faces.push_back({corner(f[0]), corner(f[1]), corner(f[2]), corner(f[3])});
  for (const Plane& p : planes) {
    Clip(faces, p);
    if (faces.empty()) return false;
  }
  // The range starts inside out, so the first projected point sets both ends.
  Vec2 mn(1e30f), mx(-1e30f);
  bool any = false;
  for (const Polygon& f : faces)
    for (const Vec3& v : f) {
      const Vec4 c = viewProj * Vec4(v, 1.f);
      if (c.w <= 1e-6f) continue;  // on the camera's plane: only possible without a near side
      const Vec2 n = Vec2(c.x, c.y) / c.w;
      mn = glm::min(mn, n);
      mx = glm::max(mx, n);
      any = true;
    }
  if (!any) return false;
  ndcRect = Vec4(mn, mx);
  return true;
}
}  // namespace ViewVolume
