// A kinematic body's colliders hold what falls on them wherever they sit: off the body's
// origin on a child, off-centre on the body's own object, or moved under the body while
// it runs (an animated bone under a kinematic rig). Real Bullet physics throughout.
#include "PhysicsFixture.h"

namespace {
struct KinematicCollidersTest : PhysicsFixture {
  // A dynamic crate dropped from 2 units above `top` at (x, z); returns its height after
  // it has had time to land.
  float DropOnto(float x, float z, float top) {
    Rigidbody* crate = BodyBox("Crate", {x, top + 2.f, z}, Vec3(0.4f));
    Run(90);
    return crate->transform()->position().y;
  }
};

enum class Shape { ChildBox, OwnBoxCentre, ChildSphere, ChildCapsule };

struct OffsetCase {
  const char* name;
  Shape shape;
  Vec3 offset;  // where the collider sits relative to the kinematic body's origin
};

// The kinematic body stands at (0, 3, 0) with no collider at its origin; the collider
// is the only thing a crate dropped above it can land on (no ground).
GameObject* KinematicRig(Shape shape, const Vec3& offset, float& top) {
  GameObject* rig = GameObject::Create("Rig");
  rig->transform()->SetPosition({0.f, 3.f, 0.f});
  switch (shape) {
    case Shape::OwnBoxCentre: {
      auto* box = rig->AddComponent<BoxCollider>();
      box->center = offset;
      box->size = {1.f, 0.5f, 1.f};
      top = 3.f + offset.y + 0.25f;
      break;
    }
    case Shape::ChildBox:
    case Shape::ChildSphere:
    case Shape::ChildCapsule: {
      GameObject* child = GameObject::Create("Part");
      child->transform()->SetParent(rig->transform(), false);
      child->transform()->SetLocalPosition(offset);
      if (shape == Shape::ChildBox) {
        child->AddComponent<BoxCollider>()->size = {1.f, 0.5f, 1.f};
        top = 3.f + offset.y + 0.25f;
      } else if (shape == Shape::ChildSphere) {
        child->AddComponent<SphereCollider>()->radius = 0.6f;
        top = 3.f + offset.y + 0.6f;
      } else {
        auto* capsule = child->AddComponent<CapsuleCollider>();
        capsule->radius = 0.5f;
        capsule->height = 2.f;
        capsule->direction = 0;  // lying along x
        top = 3.f + offset.y + 0.5f;
      }
      break;
    }
  }
  Rigidbody* rb = rig->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  return rig;
}

TEST_F(KinematicCollidersTest, ACrateLandsOnAKinematicColliderWhereverItSitsOnTheBody) {
  const OffsetCase cases[] = {
      {"child box at the origin", Shape::ChildBox, {0.f, 0.f, 0.f}},
      {"child box 1 to the side", Shape::ChildBox, {1.f, 0.f, 0.f}},
      {"child box 3 to the side", Shape::ChildBox, {3.f, 0.f, 0.f}},
      {"child box 5 to the side", Shape::ChildBox, {5.f, 0.f, 0.f}},
      {"child box 2 behind", Shape::ChildBox, {0.f, 0.f, -2.f}},
      {"child box 2 below", Shape::ChildBox, {0.f, -2.f, 0.f}},
      {"child box off on every axis", Shape::ChildBox, {-4.f, 1.f, 2.5f}},
      {"own box with centre x 2", Shape::OwnBoxCentre, {2.f, 0.f, 0.f}},
      {"own box with centre x -5", Shape::OwnBoxCentre, {-5.f, 0.f, 0.f}},
      {"child sphere 2 to the side", Shape::ChildSphere, {2.f, 0.f, 0.f}},
      {"child capsule 4 to the side", Shape::ChildCapsule, {4.f, 0.f, 0.f}},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    float top = 0.f;
    GameObject* rig = KinematicRig(c.shape, c.offset, top);
    Run(2);
    // Rays have always found it; a falling crate must too.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({c.offset.x, 20.f, c.offset.z}, {0.f, -1.f, 0.f}, hit));
    EXPECT_NEAR(hit.point.y, top, 0.05f);
    EXPECT_NEAR(DropOnto(c.offset.x, c.offset.z, top), top + 0.2f, 0.05f);
    DestroyImmediate(rig);
    for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) DestroyImmediate(rb->gameObject());
  }
}

TEST_F(KinematicCollidersTest, AColliderMovedUnderItsKinematicBodyHoldsWhereItWent) {
  // A bone swung 3 units out from under a kinematic rig at run time: what falls onto the
  // bone's new place lands there, and nothing is held where the bone used to be.
  float top = 0.f;
  GameObject* rig = KinematicRig(Shape::ChildBox, {0.f, 0.f, 0.f}, top);
  Transform* bone = rig->transform()->Find("Part");
  ASSERT_NE(bone, nullptr);
  Run(2);
  for (int i = 1; i <= 10; ++i) {
    bone->SetLocalPosition({0.3f * float(i), 0.f, 0.f});
    Run(1);
  }
  Rigidbody* onBone = BodyBox("OnBone", {3.f, top + 2.f, 0.f}, Vec3(0.4f));
  Rigidbody* whereItWas = BodyBox("WhereItWas", {0.f, top + 2.f, 0.f}, Vec3(0.4f));
  Run(90);
  EXPECT_NEAR(onBone->transform()->position().y, top + 0.2f, 0.05f);
  EXPECT_LT(whereItWas->transform()->position().y, top - 2.f);

  // The rig itself carried slowly sideways keeps its moved bone under the crate, which
  // rides along on it.
  for (int i = 1; i <= 100; ++i) {
    rig->transform()->SetPosition({0.01f * float(i), 3.f, 0.f});
    Run(1);
  }
  Run(30);
  EXPECT_NEAR(onBone->transform()->position().y, top + 0.2f, 0.05f);
  EXPECT_NEAR(onBone->transform()->position().x, 4.f, 0.1f);
}
}  // namespace
