// Triangles for a MeshCollider: vertex positions and three vertex indices a triangle.
// Authored as data or filled in code (Engine::CreateAsset<CollisionMesh>()).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"

class CollisionMesh final : public Asset {
  CS_OBJECT(CollisionMesh)

 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // 3 indices a triangle

  void Fields(FieldVisitor& v) override {
    Visit(v, "vertices", vertices);
    Visit(v, "triangles", triangles);
  }
  // Empty when the mesh is usable; otherwise what is wrong with it.
  std::string Problem() const;
};
