/*
 * Turns the capsule fields into geometry whose radius and height are not negative.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  Visit(v, "center", center);
  Visit(v, "radius", radius);
  Visit(v, "height", height);
  Visit(v, "direction", direction);
}

ColliderGeometry CapsuleCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderShape::Capsule;
  g.center = center;
  g.radius = std::fabs(radius);
  g.height = std::fabs(height);
  // CapsuleSegment indexes vectors with this, so an axis outside 0 to 2 becomes Y.
  g.direction = direction < 0 || direction > 2 ? 1 : direction;
  return g;
}
