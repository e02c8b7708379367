// A mesh whose vertices follow bones, rigidly: each vertex is bound to one bone
// (Mesh::boneIndices) and moves with that bone's transform. Vertices without a bone
// index, or with one outside `bones`, follow `rootBone` (or the renderer's object).
#pragma once

#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

class SkinnedMeshRenderer : public Renderer {
  CS_OBJECT(SkinnedMeshRenderer)

 public:
  AssetRef<Mesh> sharedMesh;
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;

  void Fields(FieldVisitor& v) override {
    Visit(v, "sharedMesh", sharedMesh);
    Visit(v, "bones", bones);
    Visit(v, "rootBone", rootBone);
    Renderer::Fields(v);
  }

  // The world matrix of each bone times its bind pose: what moves its vertices.
  std::vector<Mat4> BoneMatrices() const;
  // The mesh as posed now, in world space (a new run-time mesh).
  Mesh* BakeMesh() const;
};
