// The base of every collider. A collider is solid or a trigger (overlaps are reported
// but nothing is pushed). It belongs to the nearest Rigidbody among its object's
// ancestors (itself included); without one it is static, and moving its transform
// moves it as a kinematic object.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

class CollisionMesh;
class Rigidbody;
struct ColliderRecord;  // the world's state for this collider (PhysicsWorld.cpp)

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// The authored shape, in the collider object's own space (its transform's scale is
// applied on top). Compared each step so that a changed field rebuilds the shape.
struct ColliderGeometry {
  ColliderShape kind = ColliderShape::Box;
  Vec3 center{0.f};
  Vec3 size{1.f};        // box: full size
  float radius = 0.5f;   // sphere, capsule
  float height = 2.f;    // capsule: end to end, caps included
  int direction = 1;     // capsule axis: 0 X, 1 Y, 2 Z
  const CollisionMesh* mesh = nullptr;
  bool operator==(const ColliderGeometry&) const = default;
};

class Collider : public Behaviour {
 public:
  static constexpr const char* StaticTypeName() { return "Collider"; }

  bool isTrigger = false;

  void Fields(FieldVisitor& v) override { Visit(v, "isTrigger", isTrigger); }

  // The enabled Rigidbody this collider moves with, or nullptr when static.
  Rigidbody* attachedRigidbody() const;
  // The world-space box around the shape.
  Bounds bounds() const;
  // The point of the shape (surface or inside) nearest to `point`, in world space.
  // Exact for boxes, spheres and capsules; a mesh uses its triangles.
  Vec3 ClosestPoint(const Vec3& point) const;

  virtual ColliderGeometry Geometry() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct PhysicsWorldAccess;
  ColliderRecord* _record = nullptr;
};

// Switches off every collider on the object: it can no longer be hit nor touch anything.
void DisableColliders(GameObject* g);
// Switches off and removes every collider on the object.
void RemoveColliders(GameObject* g);

// The world's handle on a collider's record (used by the world only).
struct PhysicsWorldAccess {
  static ColliderRecord*& Record(Collider* c) { return c->_record; }
};
