/*
 * Ties a collider to the physics world and answers questions about its shape. Enabling adds it to
 * the current world; disabling or destroying takes it out. bounds and ClosestPoint ask the
 * subclass for its Geometry and place it with the transform on every call, so they read no world
 * state. Both go through CapsuleSegment and so agree on how scale changes a capsule.
 * Physics::OverlapSphere uses ClosestPoint as its exact test.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl().AddCollider(this);
}

void Collider::OnDisable() {
  // No record means the world does not hold this collider, so there is nothing to remove.
  if (_record)
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->impl().RemoveCollider(this);
}

void Collider::OnDestroy() { OnDisable(); }

Rigidbody* Collider::attachedRigidbody() const {
  // The hierarchy decides; the world follows it at its next step or query.
  GameObject* go = gameObject();
  return go ? go->GetComponentInParent<Rigidbody>() : nullptr;
}

namespace {
float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// The capsule's axis end points (centres of the caps) and radius, in world space.
void CapsuleSegment(const Transform* t, const ColliderGeometry& g, Vec3& a, Vec3& b, float& radius) {
  const Vec3 s = glm::abs(t->lossyScale());
  const int d = g.direction;
  // The radius follows the larger scale across the axis, the height the scale along it. With
  // radius 0.5, height 2, axis Y and scale (1, 3, 2), across is 2, radius 1 and half 2, so the
  // capsule measures 6 from end to end.
  const float across = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  radius = g.radius * across;
  // A height below twice the radius would turn half negative and swap the ends; at 0 both ends
  // meet in the centre.
  const float half = std::max(g.height * s[d] * 0.5f - radius, 0.f);
  Vec3 axis(0.f);
  axis[d] = 1.f;
  const Vec3 c = t->TransformPoint(g.center);
  const Vec3 w = t->rotation() * axis;
  a = c - w * half;
  b = c + w * half;
}

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A sphere-like capsule gives a segment of no length; u = 0 then avoids dividing by zero.
  const float u = len2 > 0.f ? Mathf::Clamp01(glm::dot(p - a, ab) / len2) : 0.f;
  return a + ab * u;
}

// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0.f && d2 <= 0.f) return a;
  const Vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.f && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // Here p lies beside edge ab. With d1 = 1 and d3 = -3 the nearest point is 1 / 4 of the way from
  // a to b.
  if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));
  const Vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.f && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // What remains projects inside the triangle; dividing by the sum makes the three corner weights
  // add up to 1.
  const float denom = 1.f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}
}  // namespace

Bounds Collider::bounds() const {
  const Transform* t = transform();
  const ColliderGeometry g = Geometry();
  // Starting inverted lets the first point set both ends, and leaves lo above hi when no point
  // comes.
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  auto grow = [&](const Vec3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  switch (g.kind) {
    case ColliderShape::Box: {
      const Mat4& m = t->localToWorldMatrix();
      for (int i = 0; i < 8; ++i) {
        const Vec3 corner = g.center + g.size * 0.5f * Vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        grow(Vec3(m * Vec4(corner, 1.f)));
      }
      break;
    }
    case ColliderShape::Sphere: {
      const Vec3 c = t->TransformPoint(g.center);
      const float r = g.radius * MaxAbs(t->lossyScale());
      grow(c - Vec3(r));
      grow(c + Vec3(r));
      break;
    }
    case ColliderShape::Capsule: {
      Vec3 a, b;
      float r;
      CapsuleSegment(t, g, a, b, r);
      grow(a - Vec3(r));
      grow(a + Vec3(r));
      grow(b - Vec3(r));
      grow(b + Vec3(r));
      break;
    }
    case ColliderShape::Mesh:
      if (g.mesh)
        for (const Vec3& v : g.mesh->vertices) grow(t->TransformPoint(v));
      break;
  }
  // A mesh collider with no mesh or no vertices gets a zero-size box at its object's position.
  if (lo.x > hi.x) return {t->position(), Vec3(0.f)};
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
  const Transform* t = transform();
  const ColliderGeometry g = Geometry();
  switch (g.kind) {
    case ColliderShape::Box: {
      const Vec3 c = t->TransformPoint(g.center);
      const Quat q = t->rotation();
      const Vec3 half = g.size * 0.5f * glm::abs(t->lossyScale());
      // Only position and rotation are undone, so the scale has to be in half. A point inside
      // passes the clamp unchanged.
      const Vec3 local = glm::inverse(q) * (point - c);
      return c + q * glm::clamp(local, -half, half);
    }
    case ColliderShape::Sphere: {
      const Vec3 c = t->TransformPoint(g.center);
      const float r = g.radius * MaxAbs(t->lossyScale());
      const Vec3 d = point - c;
      const float len = glm::length(d);
      return len <= r ? point : c + d * (r / len);
    }
    case ColliderShape::Capsule: {
      Vec3 a, b;
      float r;
      CapsuleSegment(t, g, a, b, r);
      const Vec3 s = ClosestOnSegment(point, a, b);
      const Vec3 d = point - s;
      const float len = glm::length(d);
      return len <= r ? point : s + d * (r / len);
    }
    case ColliderShape::Mesh: {
      const CollisionMesh* m = g.mesh;
      // The loop uses the indices unchecked, so a mesh with a Problem must be turned away first.
      if (!m || !m->Problem().empty()) return t->position();
      Vec3 best = t->position();
      float bestD = std::numeric_limits<float>::max();
      for (size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
        const Vec3 q = ClosestOnTriangle(point, t->TransformPoint(m->vertices[size_t(m->triangles[i])]),
                                         t->TransformPoint(m->vertices[size_t(m->triangles[i + 1])]),
                                         t->TransformPoint(m->vertices[size_t(m->triangles[i + 2])]));
        const float d = glm::dot(q - point, q - point);
        if (d < bestD) {
          bestD = d;
          best = q;
        }
      }
      return best;
    }
  }
  return t->position();
}

void DisableColliders(GameObject* g) {
  if (!g) return;
  for (Collider* c : g->GetComponents<Collider>()) c->SetEnabled(false);
}

void RemoveColliders(GameObject* g) {
  if (!g) return;
  for (Collider* c : g->GetComponents<Collider>()) {
    // Switching off first means the collider stops counting without depending on when Destroy
    // takes effect.
    c->SetEnabled(false);
    Destroy(c);
  }
}
