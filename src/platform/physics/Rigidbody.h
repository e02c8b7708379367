// A simulated body. Its colliders are the enabled colliders on its object and on
// descendants that have no Rigidbody of their own (a compound body). A dynamic body
// drives its transform after every physics step; a kinematic body follows its
// transform and pushes dynamic bodies out of its way. Moving a dynamic body's
// transform from code teleports the body (its velocity is kept).
//
// The authored fields may be changed at run time; the body picks the change up
// before its next step or its next force call.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

struct BodyRecord;  // the world's state for this body (PhysicsWorld.cpp)

// Freeze flags for `constraints` (world axes).
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody final : public Component {
  CS_OBJECT(Rigidbody)

 public:
  float mass = 1.f;
  // Linear drag: the velocity shrinks by the factor exp(-drag) each second.
  float drag = 0.f;
  // The same for the angular velocity; 0.05 keeps a tumbling piece from spinning forever.
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;  // RigidbodyConstraints flags
  // Off: the body touches nothing (it falls through the ground) but still moves.
  bool detectCollisions = true;

  void Fields(FieldVisitor& v) override;

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  Vec3 position() const;
  Quat rotation() const;

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // A force at a world point: it also turns the body about its centre (its origin).
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  // A blast at `explosionPosition`. The body is pushed away from a point
  // `upwardsModifier` below the centre, with the strength falling off linearly from
  // `explosionForce` at the centre to zero at `explosionRadius` (distance to the
  // body's nearest collider point; a radius of 0 means no fall-off). Bodies beyond
  // the radius are untouched. See docs/physics.md.
  void AddExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct RigidbodyAccess;
  BodyRecord* _record = nullptr;
  // Velocities set while the body is not in a world, handed over when it joins.
  Vec3 _velocity{0.f};
  Vec3 _angularVelocity{0.f};
};

struct RigidbodyAccess {
  static BodyRecord*& Record(Rigidbody* r) { return r->_record; }
  static Vec3& PendingVelocity(Rigidbody* r) { return r->_velocity; }
  static Vec3& PendingAngularVelocity(Rigidbody* r) { return r->_angularVelocity; }
};
