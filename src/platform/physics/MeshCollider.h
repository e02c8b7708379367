// A triangle-mesh collider. It collides only as a static or kinematic shape: under a
// dynamic Rigidbody it is left out (and says so once in the log).
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

class MeshCollider final : public Collider {
  CS_OBJECT(MeshCollider)

 public:
  AssetRef<CollisionMesh> sharedMesh;

  void Fields(FieldVisitor& v) override;
  ColliderGeometry Geometry() const override;
};
