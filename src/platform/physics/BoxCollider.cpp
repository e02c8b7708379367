/*
 * Turns the box fields into collider geometry; sizes become positive because ClosestPoint clamps
 * between minus and plus half.
 */
#include "platform/physics/BoxCollider.h"

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  Visit(v, "center", center);
  Visit(v, "size", size);
}

ColliderGeometry BoxCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderShape::Box;
  g.center = center;
  g.size = glm::abs(size);
  return g;
}
