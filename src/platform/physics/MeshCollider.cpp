/*
 * Passes the mesh on as a borrowed pointer, so geometries compare equal only when they name the
 * same mesh.
 */
#include "platform/physics/MeshCollider.h"

void MeshCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  Visit(v, "sharedMesh", sharedMesh);
}

ColliderGeometry MeshCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderShape::Mesh;
  g.mesh = sharedMesh.get();
  return g;
}
