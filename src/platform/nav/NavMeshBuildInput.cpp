#include "platform/nav/NavMeshBuildInput.h"

#include <algorithm>

void NavMeshBuildInput::PadAreas() {
  // Triangles added before without areas are walkable.
  if (areas.size() < indices.size() / 3) areas.resize(indices.size() / 3, 63);
}

void NavMeshBox::Corners(Vec3 out[8]) const {
  const Vec3 h = size * 0.5f;
  int i = 0;
  for (int y = 0; y < 2; ++y)
    for (int z = 0; z < 2; ++z)
      for (int x = 0; x < 2; ++x)
        out[i++] = center + rotation * Vec3(x ? h.x : -h.x, y ? h.y : -h.y, z ? h.z : -h.z);
}

namespace {
// The convex hull of points on the ground plane (monotone chain), counter-clockwise.
std::vector<Vec2> Hull(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vec2> h(p.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0.f) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0.f) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k > 0 ? k - 1 : 0);
  return h;
}
}  // namespace

void NavMeshBuildInput::AddBox(const NavMeshBox& box) {
  Vec3 c[8];
  box.Corners(c);
  if (box.kind == NavMeshSourceKind::Obstacle) {
    NavCarveVolume vol;
    std::vector<Vec2> pts;
    vol.minY = vol.maxY = c[0].y;
    for (const Vec3& p : c) {
      pts.push_back({p.x, p.z});
      vol.minY = std::min(vol.minY, p.y);
      vol.maxY = std::max(vol.maxY, p.y);
    }
    vol.footprint = Hull(std::move(pts));
    carve.push_back(std::move(vol));
    return;
  }
  PadAreas();
  const int base = int(vertices.size());
  for (const Vec3& p : c) vertices.push_back(p);
  // Corner i has bit 0 = +x, bit 1 = +z, bit 2 = +y. Faces wound counter-clockwise seen
  // from outside (Recast takes the normal from the winding to judge the slope).
  static const int faces[6][4] = {
      {4, 6, 7, 5},  // top (+y)
      {0, 1, 3, 2},  // bottom
      {0, 4, 5, 1},  // -z
      {2, 3, 7, 6},  // +z
      {0, 2, 6, 4},  // -x
      {1, 5, 7, 3},  // +x
  };
  for (const auto& f : faces) {
    for (int t : {0, 1, 2, 0, 2, 3}) indices.push_back(base + f[t]);
    areas.push_back(63);
    areas.push_back(63);
  }
}

void NavMeshBuildInput::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, uint8_t area) {
  PadAreas();
  const int base = int(vertices.size());
  // Recast judges the slope by the winding's normal: keep the quad facing up.
  if (glm::cross(b - a, c - a).y >= 0.f)
    vertices.insert(vertices.end(), {a, b, c, d});
  else
    vertices.insert(vertices.end(), {a, d, c, b});
  for (int t : {0, 1, 2, 0, 2, 3}) indices.push_back(base + t);
  areas.push_back(area);
  areas.push_back(area);
}
