/*
 * Connects the component to its Bullet body through _record, which is null outside a world. The
 * calls that change motion go through Ready, which brings the body up to date with the fields
 * first, so a mass changed just before a force already counts. The getters read the body directly,
 * or the stored velocities and the transform when there is no record. Forces need a dynamic body
 * in a world and are otherwise dropped, while velocities set outside a world are kept.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

void Rigidbody::Fields(FieldVisitor& v) {
  Visit(v, "mass", mass);
  Visit(v, "drag", drag);
  Visit(v, "angularDrag", angularDrag);
  Visit(v, "useGravity", useGravity);
  Visit(v, "isKinematic", isKinematic);
  Visit(v, "constraints", constraints);
  Visit(v, "detectCollisions", detectCollisions);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (_record)
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl().RemoveBody(this);
}

void Rigidbody::OnDestroy() { OnDisable(); }

namespace {
// The Bullet body with this component's current fields applied, or nullptr when the
// component is not in a world.
btRigidBody* Ready(Rigidbody* rb) {
  BodyRecord* r = RigidbodyAccess::Record(rb);
  if (!r) return nullptr;
  PhysicsWorldImpl& w = PhysicsWorld::Current()->impl();
  // The structure is resolved before the settings, so they are applied to the body in its current
  // make-up.
  if (w.structureDirty) w.ResolveStructure();
  w.ApplySettings(*r);
  return r->body.get();
}
}  // namespace

Vec3 Rigidbody::velocity() const {
  return _record ? FromBt(_record->body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (btRigidBody* b = Ready(this)) {
    // A kinematic body in a world drops the value; it is not stored for later either.
    if (isKinematic) return;
    b->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a sleeping body, and the step would not move it.
    b->activate(true);
  } else {
    _velocity = v;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return _record ? FromBt(_record->body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (btRigidBody* b = Ready(this)) {
    if (isKinematic) return;
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  } else {
    _angularVelocity = w;
  }
}

Vec3 Rigidbody::position() const {
  // This is the body's pose: a transform moved by code shows here only after the next fixed step
  // copies it in.
  return _record ? FromBt(_record->body->getWorldTransform().getOrigin()) : transform()->position();
}

Quat Rigidbody::rotation() const {
  return _record ? FromBt(_record->body->getWorldTransform().getRotation()) : transform()->rotation();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* b = Ready(this);
  if (!b || isKinematic) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Dividing by the inverse mass multiplies by the mass: at 2 kg the inverse is 0.5, so 3
    // becomes a force of 6, which accelerates the body by 3.
    case ForceMode::Acceleration: b->applyCentralForce(f / b->getInvMass()); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    // Bullet applies the linear factor to forces and impulses but not to a velocity set directly,
    // so frozen axes are masked here.
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor()); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* b = Ready(this);
  if (!b || isKinematic) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::Acceleration:
      // One fixed step's worth is added at once, with no inertia involved: 10 over a 0.02 s step
      // adds 0.2 rad/s.
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor() * Time::fixedDeltaTime());
      break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  btRigidBody* b = Ready(this);
  if (!b || isKinematic) return;
  const btVector3 rel = ToBt(position) - b->getWorldTransform().getOrigin();
  const btVector3 f = ToBt(force);
  // The mass, which cancels out of the linear change; the turn still depends on the inertia.
  const btScalar m = 1.f / b->getInvMass();
  switch (mode) {
    case ForceMode::Force: b->applyForce(f, rel); break;
    case ForceMode::Acceleration: b->applyForce(f * m, rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(f * m, rel); break;
  }
  b->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  btRigidBody* b = Ready(this);
  if (!b || isKinematic) return;
  const Vec3 centre = FromBt(b->getWorldTransform().getOrigin());
  // Distance is measured to the nearest point of the body's colliders.
  Vec3 nearest = centre;
  // Negative means no collider measured yet; with no colliders the nearest point stays the centre.
  float best = -1.f;
  for (ColliderRecord* c : _record->children) {
    const Vec3 p = c->collider->ClosestPoint(explosionPosition);
    const float d = glm::length(p - explosionPosition);
    if (best < 0.f || d < best) {
      best = d;
      nearest = p;
    }
  }
  const Vec3 push = ExplosionPush(explosionForce, explosionPosition, explosionRadius, upwardsModifier, centre, nearest);
  // Returning here keeps a body the blast does not reach asleep, since AddForce would wake it.
  if (push == Vec3(0.f)) return;
  AddForce(push, mode);
}

void Rigidbody::Sleep() {
  btRigidBody* b = Ready(this);
  if (!b || isKinematic) return;
  // Cleared first, or the old speed would return on waking.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Ready(this)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  if (!_record || isKinematic) return false;
  return !_record->body->isActive();
}
