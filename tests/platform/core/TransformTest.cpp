/*
 * Checks poses, parent links and rotation conversions on small hierarchies with positions that can
 * be worked out by hand. The fixture supplies a fresh engine for each test, and vectors are
 * compared within a tolerance because rotations leave rounding errors.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
  Engine engine;
};

TEST_F(TransformTest, WorldPoseComposesDownTheHierarchy) {
  Transform* parent = GameObject::Create("parent")->transform();
  Transform* child = GameObject::Create("child", parent)->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});  // yaw right: local +Z becomes world +X
  parent->SetLocalScale({2, 2, 2});
  child->SetLocalPosition({0, 0, 1});
  // Scale, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), yaws to (2, 0, 0) and
  // moves to (12, 0, 0).
  ExpectNear(child->position(), {12, 0, 0});
  ExpectNear(child->forward(), {1, 0, 0});
  ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1});
}

TEST_F(TransformTest, ReparentKeepsOrResetsTheWorldPose) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  a->SetPosition({5, 0, 0});
  b->SetPosition({0, 3, 0});
  b->SetParent(a, true);
  ExpectNear(b->position(), {0, 3, 0});
  // Keeping the world pose rewrites the local one: (0, 3, 0) less the parent's (5, 0, 0).
  ExpectNear(b->localPosition(), {-5, 3, 0});
  Transform* c = GameObject::Create("c")->transform();
  c->SetLocalPosition({1, 1, 1});
  c->SetParent(a, false);
  // With false the local (1, 1, 1) stays, so the parent's offset moves the child.
  ExpectNear(c->position(), {6, 1, 1});
  c->SetParent(nullptr, true);
  ExpectNear(c->position(), {6, 1, 1});
  EXPECT_EQ(a->childCount(), 1);
}

TEST_F(TransformTest, ParentCannotBecomeItsOwnDescendant) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  // The request would close a loop, so it is ignored and both links stay as they were.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST_F(TransformTest, LookAtAndEulerRoundTrip) {
  Transform* t = GameObject::Create("t")->transform();
  t->LookAt(Vec3(0, 0, -10));
  ExpectNear(t->forward(), {0, 0, -1});
  struct Case {
    Vec3 euler;
  };
  for (Case c : {Case{{0, 0, 0}}, Case{{30, 0, 0}}, Case{{0, 45, 0}}, Case{{10, 200, 30}}, Case{{350, 90, 5}}}) {
    const Vec3 back = EulerFromQuat(QuatFromEuler(c.euler));
    // Rotations are compared, not angles, since different Euler triples can describe the same
    // rotation, such as 350 and -10 degrees.
    EXPECT_LT(QuatAngle(QuatFromEuler(back), QuatFromEuler(c.euler)), 0.01f)
        << c.euler.x << "," << c.euler.y << "," << c.euler.z;
  }
  // Pitch turns forward downwards for positive x, as a camera tilting down.
  ExpectNear(QuatFromEuler({90, 0, 0}) * Vector3::forward, {0, -1, 0});
}
}  // namespace
