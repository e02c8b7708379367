#include "platform/render/CornerShade.h"

#include <algorithm>
#include <vector>

namespace CornerShade {
namespace {
// Darker with every solid cell; two solid sides close the corner whatever lies across.
constexpr float kFactor[4] = {1.f, 0.82f, 0.7f, 0.6f};

bool Solid(std::span<const MeshBounds> solids, const Vec3& p) {
  return std::any_of(solids.begin(), solids.end(), [&](const MeshBounds& b) {
    return p.x > b.min.x && p.x < b.max.x && p.y > b.min.y && p.y < b.max.y && p.z > b.min.z && p.z < b.max.z;
  });
}
}  // namespace

float Factor(int solidCells) { return kFactor[std::clamp(solidCells, 0, 3)]; }

void Bake(std::span<const Vec3> vertices, std::span<const Vec3> normals, std::span<const int> indices,
          std::span<const MeshBounds> solids, float cell, std::span<Color> colors) {
  if (cell <= 0.f || solids.empty()) return;
  const size_t n = std::min({vertices.size(), normals.size(), colors.size()});
  std::vector<bool> done(n, false);
  const float h = cell * 0.5f;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int tri[3] = {indices[t], indices[t + 1], indices[t + 2]};
    if (std::any_of(tri, tri + 3, [&](int i) { return i < 0 || size_t(i) >= n; })) continue;
    const Vec3 centre = (vertices[size_t(tri[0])] + vertices[size_t(tri[1])] + vertices[size_t(tri[2])]) / 3.f;
    for (int i : tri) {
      if (done[size_t(i)]) continue;
      done[size_t(i)] = true;
      const Vec3 nrm = normals[size_t(i)];
      // The face's axis and the two across it.
      const Vec3 a = glm::abs(nrm);
      const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
      if (a[axis] < 0.99f * glm::length(nrm)) continue;  // not square to an axis: no cells to look up
      const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      const Vec3& p = vertices[size_t(i)];
      // Away from the face's inside, along each axis across it.
      Vec3 su(0.f), sv(0.f);
      su[ua] = p[ua] >= centre[ua] ? 1.f : -1.f;
      sv[va] = p[va] >= centre[va] ? 1.f : -1.f;
      Vec3 out(0.f);
      out[axis] = nrm[axis] > 0.f ? 1.f : -1.f;
      // The four cells just outside the face that touch the corner: one over the face
      // itself (open, as the face shows), one beside it each way and one across.
      const Vec3 q = p + out * h;
      const bool side1 = Solid(solids, q + (su - sv) * h), side2 = Solid(solids, q + (sv - su) * h);
      const int count = side1 && side2 ? 3 : int(side1) + int(side2) + int(Solid(solids, q + (su + sv) * h));
      const float f = Factor(count);
      Color& c = colors[size_t(i)];
      c = {c.r * f, c.g * f, c.b * f, c.a};
    }
  }
}
}  // namespace CornerShade
