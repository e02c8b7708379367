// A capsule collider: `height` is end to end, caps included, along the axis named by
// `direction` (0 X, 1 Y, 2 Z). A height below twice the radius makes a sphere.
#pragma once

#include "platform/physics/Collider.h"

class CapsuleCollider final : public Collider {
  CS_OBJECT(CapsuleCollider)

 public:
  Vec3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;  // Y: a standing capsule

  void Fields(FieldVisitor& v) override;
  ColliderGeometry Geometry() const override;
};
