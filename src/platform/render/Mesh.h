// Triangle meshes: positions with optional normals, colours, texture coordinates and
// one bone index a vertex (rigid skinning), and sub-meshes as index ranges, each drawn
// with its own material. Meshes are generated in code (voxel figures, primitives) or
// authored as data; a copy or a combination is a new run-time asset.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Asset.h"

struct SubMesh {
  int indexStart = 0;  // first index of the range in `indices`
  int indexCount = 0;  // a multiple of 3
  void Fields(FieldVisitor& v) {
    Visit(v, "indexStart", indexStart);
    Visit(v, "indexCount", indexCount);
  }
};

struct MeshBounds {
  Vec3 min{0.f}, max{0.f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh : public Asset {
  CS_OBJECT(Mesh)

 public:
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;     // empty, or one a vertex
  std::vector<Color> colors;     // empty (white), or one a vertex
  std::vector<Vec2> uv;          // empty, or one a vertex
  std::vector<int> boneIndices;  // empty, or one a vertex: the bone that moves it
  std::vector<int> indices;      // triangles
  std::vector<SubMesh> subMeshes;  // empty means one sub-mesh over every index
  // Run time, not authored: the mesh is closed and its triangles wind counter-clockwise
  // seen from outside (CreateCube's), so instanced copies of it, whose matrices never
  // mirror, are drawn front faces only.
  bool closed = false;
  // Per bone: the inverse of the bone's pose relative to the mesh when it was bound.
  // Run-time data, filled by whoever builds a skinned mesh; empty means identity.
  std::vector<Mat4> bindposes;

  void Fields(FieldVisitor& v) override;
  void OnAfterDeserialize() override { MarkChanged(); }

  int subMeshCount() const { return subMeshes.empty() ? 1 : int(subMeshes.size()); }
  // The range of sub-mesh i (the whole index list when there are no sub-meshes).
  SubMesh GetSubMesh(int i) const;
  MeshBounds bounds() const;
  // Flat-shaded normals where none were given, from each triangle's face.
  void RecalculateNormals();
  // Tells the renderer to upload the mesh again after its arrays changed.
  void MarkChanged() { ++_version; }
  uint64_t version() const { return _version; }
  // Lists what is inconsistent (array lengths, indices out of range, sub-mesh ranges);
  // empty when the mesh can be drawn.
  std::string Validate() const;

  // A new run-time mesh with the same data (see Engine::AdoptAsset for how long it
  // lives: with `owner` when given, else until unused at a scene load).
  Mesh* Copy(const Object* owner = nullptr) const;

  // One part of a combination: a sub-mesh of a mesh (or all of it with -1) moved by a matrix.
  struct CombineInstance {
    const Mesh* mesh = nullptr;
    int subMeshIndex = -1;
    Mat4 transform{1.f};
  };
  // Combines the parts into one new mesh with the matrices applied (normals turned
  // with them). mergeSubMeshes puts everything into one sub-mesh; otherwise each part
  // becomes its own sub-mesh, in order.
  static Mesh* Combine(const std::vector<CombineInstance>& parts, bool mergeSubMeshes = true,
                       const Object* owner = nullptr);

  // Primitives, centred on the origin: a unit cube, a size x size plane facing +Y, a
  // unit quad in the XY plane facing -Z (towards a camera looking along +Z).
  static Mesh* CreateCube();
  static Mesh* CreatePlane(float size = 10.f);
  static Mesh* CreateQuad();

 private:
  uint64_t _version = 1;
};
