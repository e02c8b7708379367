// Bodies and colliders created, destroyed, switched, reshaped and moved between bodies
// while the world steps: the world must follow without stale state, and every enabled
// collider must stay findable.
#include <algorithm>
#include <set>

#include "PhysicsFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/VoxelDebris.h"

namespace {
struct ChurnTest : PhysicsFixture {
  VoxelDebris& debris() { return world->debris(); }
};

TEST_F(ChurnTest, TheWorldFollowsEveryChangeMadeBetweenSteps) {
  Ground();
  // The fixed seed makes a failing frame repeatable. Adding or reordering any draw changes every
  // later operation of the run.
  RandomGenerator rng(11);
  std::vector<Ref<GameObject>> objects;
  VoxelDebris::GroupId group = 0;
  for (int frame = 0; frame < 300; ++frame) {
    const int op = rng.Range(0, 10);
    // The upper bound of an integer range is exclusive, so the size itself is never drawn. The
    // pick is null while the list is empty, and entries of destroyed objects stay in the list, so
    // the operations test it before use.
    GameObject* pick = objects.empty() ? nullptr : objects[size_t(rng.Range(0, int(objects.size())))].get();
    switch (op) {
      case 0:
      case 1: {  // a new body, sometimes with a child collider
        Rigidbody* rb = BodyBox("Body", {rng.Range(-5.f, 5.f), rng.Range(1.f, 4.f), rng.Range(-5.f, 5.f)}, Vec3(0.5f));
        if (rng.Range(0, 2)) GameObject::Create("Child", rb->transform())->AddComponent<SphereCollider>()->isTrigger = rng.Range(0, 2);
        objects.emplace_back(rb->gameObject());
        break;
      }
      case 2:  // a static collider
        objects.emplace_back(Box("Static", {rng.Range(-5.f, 5.f), 0.5f, rng.Range(-5.f, 5.f)}, Vec3(0.7f)));
        break;
      case 3:
        if (pick) Destroy(pick);
        break;
      case 4:
        if (pick) pick->SetActive(!pick->activeSelf());
        break;
      case 5:
        if (pick)
          if (auto* rb = pick->GetComponent<Rigidbody>()) rb->isKinematic = !rb->isKinematic;
        break;
      case 6:
        if (pick)
          if (auto* box = pick->GetComponent<BoxCollider>()) box->size = Vec3(rng.Range(0.2f, 1.5f));
        break;
      case 7: {  // move a collider object under another object (or back to the root)
        GameObject* other = objects.empty() ? nullptr : objects[size_t(rng.Range(0, int(objects.size())))].get();
        // Putting an object under one of its own descendants would close a loop in the hierarchy,
        // so such pairs are skipped.
        if (pick && other && !other->transform()->IsChildOf(pick->transform()))
          pick->transform()->SetParent(rng.Range(0, 2) ? other->transform() : nullptr);
        break;
      }
      case 8:
        if (pick)
          if (auto* rb = pick->GetComponent<Rigidbody>()) {
            // Half the time the body goes at once and its colliders have to carry on without it;
            // otherwise it is thrown about by a blast at the origin.
            if (rng.Range(0, 2))
              DestroyImmediate(rb);
            else
              rb->AddExplosionForce(20.f, Vec3(0.f), 10.f, 1.f, ForceMode::Impulse);
          }
        break;
      case 9:
        // A group of 0 means that no debris is out. At most one group exists at a time: a live one
        // is removed half the time and otherwise left alone, and a new one is spawned only when
        // there is none.
        if (group && rng.Range(0, 2)) {
          debris().Remove(group);
          group = 0;
        } else if (!group) {
          std::vector<Vec3> p;
          for (int i = 0; i < 100; ++i) p.push_back({rng.Range(-2.f, 2.f), rng.Range(1.f, 3.f), rng.Range(-2.f, 2.f)});
          const Quat q[] = {kIdentityQuat};
          const Vec3 h[] = {Vec3(0.05f)};
          group = debris().Spawn(p, q, h);
          debris().Release(group, {0.f, 1.f, 0.f}, 5.f, 5.f, 1.f);
        }
        break;
    }
    // A single step after each operation, so the world has to take in every change before the next
    // one arrives.
    Run(1);
    if (frame % 25 == 0) {
      // Every enabled collider in the scene, and nothing else, overlaps a huge sphere.
      std::set<Collider*> expected;
      for (Collider* c : FindObjectsOfType<Collider>()) {
        const Vec3 p = c->transform()->position();
        // The limit leaves room for bodies that miss the ground: a free fall through all 300
        // steps, six seconds, covers about 177 units.
        if (std::abs(p.x) < 400.f && std::abs(p.y) < 400.f && std::abs(p.z) < 400.f) expected.insert(c);
      }
      const std::vector<Collider*> found = Physics::OverlapSphere(Vec3(0.f), 500.f);
      std::set<Collider*> got(found.begin(), found.end());
      // The set drops repeats, so a collider listed twice makes it smaller than the list. The two
      // loops below then compare both ways, for colliders the query missed and for ones it should
      // no longer know.
      EXPECT_EQ(got.size(), found.size()) << "a collider was reported twice at frame " << frame;
      for (Collider* c : expected) EXPECT_TRUE(got.count(c)) << c->gameObject()->name << " missing at frame " << frame;
      for (Collider* c : got) EXPECT_TRUE(expected.count(c)) << "stale collider at frame " << frame;
    }
  }
  EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
