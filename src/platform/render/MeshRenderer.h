// Draws a mesh at its object's transform, one material per sub-mesh (the last material
// repeats when there are fewer materials than sub-meshes).
#pragma once

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

class MeshRenderer : public Renderer {
  CS_OBJECT(MeshRenderer)

 public:
  AssetRef<Mesh> mesh;

  void Fields(FieldVisitor& v) override {
    Visit(v, "mesh", mesh);
    Renderer::Fields(v);
  }
};
