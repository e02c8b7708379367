// A box collider: `size` is the full size along the object's axes, around `center`.
#pragma once

#include "platform/physics/Collider.h"

class BoxCollider final : public Collider {
  CS_OBJECT(BoxCollider)

 public:
  Vec3 center{0.f};
  Vec3 size{1.f};

  void Fields(FieldVisitor& v) override;
  ColliderGeometry Geometry() const override;
};
