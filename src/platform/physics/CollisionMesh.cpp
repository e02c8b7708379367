/*
 * Checks a mesh before its indices are used, and reports the first problem found as text, with the
 * position of the bad entry.
 */
#include "platform/physics/CollisionMesh.h"

#include <cmath>

std::string CollisionMesh::Problem() const {
  if (triangles.empty()) return "no triangles";
  if (triangles.size() % 3 != 0)
    return "triangles holds " + std::to_string(triangles.size()) + " indices, expected a multiple of 3";
  for (size_t i = 0; i < triangles.size(); ++i) {
    const int t = triangles[i];
    // With 3 vertices the valid indices are 0 to 2. An empty vertex list needs no check of its
    // own, since every index then fails here.
    if (t < 0 || size_t(t) >= vertices.size())
      return "triangles[" + std::to_string(i) + "] = " + std::to_string(t) + " is outside the " +
             std::to_string(vertices.size()) + " vertices";
  }
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vec3& p = vertices[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return "vertices[" + std::to_string(i) + "] is not a finite number";
  }
  return {};
}
