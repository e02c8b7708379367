/*
 * Poses a mesh by its bones: one world matrix is built per bone, and baking moves each vertex by
 * the matrix its bone index picks, or by a fallback when the index picks none.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/Engine.h"

std::vector<Mat4> SkinnedMeshRenderer::BoneMatrices() const {
  const Mesh* m = sharedMesh.get();
  std::vector<Mat4> out(bones.size(), transform()->localToWorldMatrix());
  for (size_t i = 0; i < bones.size(); ++i) {
    const Transform* b = bones[i].get();
    if (!b) continue;  // a destroyed bone leaves its vertices with the renderer
    // The bind pose applies first, taking a vertex from mesh space into the bone's space; a bone
    // without one uses the identity.
    const Mat4 bind = m && i < m->bindposes.size() ? m->bindposes[i] : Mat4(1.f);
    out[i] = b->localToWorldMatrix() * bind;
  }
  return out;
}

Mesh* SkinnedMeshRenderer::BakeMesh() const {
  const Mesh* src = sharedMesh.get();
  Mesh* out = src ? src->Copy() : Engine::Current().CreateAsset<Mesh>();
  if (!src) return out;
  const std::vector<Mat4> boneMats = BoneMatrices();
  const Mat4 fallback = rootBone ? rootBone->localToWorldMatrix() : transform()->localToWorldMatrix();
  for (size_t i = 0; i < out->vertices.size(); ++i) {
    const int b = i < src->boneIndices.size() ? src->boneIndices[i] : -1;
    const Mat4& m = b >= 0 && size_t(b) < boneMats.size() ? boneMats[size_t(b)] : fallback;
    out->vertices[i] = Vec3(m * Vec4(src->vertices[i], 1.f));
    if (i < out->normals.size()) out->normals[i] = glm::normalize(glm::mat3(m) * src->normals[i]);
  }
  // The vertices are in world space now, so keeping the bone data would let them be posed a second
  // time.
  out->boneIndices.clear();
  out->bindposes.clear();
  out->MarkChanged();
  return out;
}
