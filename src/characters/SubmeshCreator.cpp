#include "characters/SubmeshCreator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {
// A range cut to the mesh's indices and to whole triangles: a smaller mesh than the
// one the tool was made for must not leave ranges that read past its index list.
SubMesh Fit(int start, int count, int indexCount) {
  SubMesh s;
  s.indexStart = std::clamp(start, 0, indexCount);
  s.indexCount = std::clamp(count, 0, indexCount - s.indexStart);
  s.indexCount -= s.indexCount % 3;
  return s;
}
}  // namespace

void SubmeshCreator::Start() {
  auto* skin = GetComponent<SkinnedMeshRenderer>();
  if (!skin || !skin->sharedMesh) return;
  Mesh* copy = skin->sharedMesh->Copy(gameObject());
  const int n = int(copy->indices.size());
  copy->subMeshes = {Fit(kFirstStart, kFirstCount, n), Fit(kSecondStart, kSecondCount, n)};
  copy->MarkChanged();
  skin->sharedMesh = copy;
}
