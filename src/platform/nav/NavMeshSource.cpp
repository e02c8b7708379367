/*
 * Takes a level object's box to world space; abs keeps a mirrored object's size from going
 * negative.
 */
#include "platform/nav/NavMeshSource.h"

#include "platform/core/GameObject.h"

NavMeshBox NavMeshSource::WorldBox() const {
  const Transform* t = transform();
  NavMeshBox b;
  b.kind = kind;
  b.center = t->TransformPoint(center);
  b.size = glm::abs(size * t->lossyScale());
  b.rotation = t->rotation();
  return b;
}
