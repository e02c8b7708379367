/*
 * Exposes a sphere's fields to visitors and its shape as a ColliderGeometry.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  Visit(v, "center", center);
  Visit(v, "radius", radius);
}

ColliderGeometry SphereCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderShape::Sphere;
  g.center = center;
  // The sign is dropped: -0.5 gives 0.5.
  g.radius = std::fabs(radius);
  return g;
}
