// A sphere collider of `radius` around `center`; the largest axis of the object's
// scale scales the radius.
#pragma once

#include "platform/physics/Collider.h"

class SphereCollider final : public Collider {
  CS_OBJECT(SphereCollider)

 public:
  Vec3 center{0.f};
  float radius = 0.5f;

  void Fields(FieldVisitor& v) override;
  ColliderGeometry Geometry() const override;
};
