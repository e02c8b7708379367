// Prop models built into props: the split into pieces, a deterministic build made once
// per description, the prototype's parts, and unsound models refused with their place.
#include <gtest/gtest.h>

#include "figures/PropBuilder.h"
#include "figures/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Register.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Register.h"

namespace {
// Most tests read the plain data from PropBuilder::Build, while the prototype tests go through
// GetPrototype, which hands back a cached GameObject or null for an unsound model. SetUp makes a
// fresh description for each test, so a test may copy or vary it freely.
struct PropModelTest : ::testing::Test {
  void SetUp() override {
    RegisterFigureTypes();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    desc = engine.CreateAsset<PropDescription>();
    desc->voxelSize = 0.1f;
    PropBoxDesc body;
    body.size = {7.f, 4.f, 2.f};
    // Sizes count voxels but offsets are in world units: 4 voxels of 0.1 are 0.4 high, so lifting
    // the centre by 0.2 puts the underside at y = 0.
    body.offset = {0.f, 0.2f, 0.f};
    body.pieces = {3.f, 2.f, 1.f};
    PropBoxDesc chute;
    // A named group keeps this box out of the body: it adds no piece, collider or volume to the
    // numbers checked below.
    chute.group = "Parachute";
    chute.size = {10.f, 1.f, 10.f};
    chute.offset = {0.f, 2.f, 0.f};
    desc->boxes = {body, chute};
  }
  Engine engine;
  PropDescription* desc = nullptr;
};

// Seven voxels in three pieces: the first piece takes the remainder (3, 2, 2).
TEST_F(PropModelTest, BoxesSplitIntoWholeVoxelPiecesThatFillTheBox) {
  const PropData d = PropBuilder::Build(*desc);
  ASSERT_TRUE(d.errors.empty());
  // 3 x 2 x 1 pieces, all from the body.
  ASSERT_EQ(d.pieces.size(), 6u);
  // Neighbours in the list are neighbours along x, so the first three entries show the whole split
  // of that axis.
  EXPECT_NEAR(d.pieces[0].size.x, 0.3f, 1e-5f);
  EXPECT_NEAR(d.pieces[1].size.x, 0.2f, 1e-5f);
  EXPECT_NEAR(d.pieces[2].size.x, 0.2f, 1e-5f);
  float volume = 0.f;
  for (const PropPiece& p : d.pieces) volume += p.size.x * p.size.y * p.size.z;
  EXPECT_NEAR(volume, 0.7f * 0.4f * 0.2f, 1e-5f);
  EXPECT_NEAR(d.pieces[0].center.x, -0.2f, 1e-5f);  // from -0.35 to -0.05
  ASSERT_EQ(d.colliders.size(), 1u);  // the parachute is drawn, not collided with
  ASSERT_EQ(d.groups.size(), 1u);
  EXPECT_EQ(d.groups[0].name, "Parachute");
  // Slightly wider than the 0.7 body but narrower than the 1.0 parachute, which therefore does not
  // widen the touch volume.
  EXPECT_NEAR(d.touch.size.x, 0.8f, 1e-5f);
}

// The whole prop is drawn as its boxes' outside only: a face between two pieces of one
// box is never seen (the pieces show apart only once broken, as blocks of their own).
// The faces left lie on the box's sides and cover them exactly once.
TEST_F(PropModelTest, TheWholePropDrawsOnlyTheOutsideOfItsBoxes) {
  const PropData d = PropBuilder::Build(*desc);
  ASSERT_TRUE(d.errors.empty());
  const std::vector<Vec3>& v = d.body.vertices;
  const std::vector<int>& idx = d.body.indices;
  // Each face is two triangles, hence six indices.
  ASSERT_EQ(idx.size() % 6, 0u);
  // The 3 x 2 x 1 pieces: 2 + 2 faces across x, 3 + 3 across y, 6 + 6 across z.
  EXPECT_EQ(idx.size() / 6, 22u);
  const Vec3 lo = Vec3(-0.35f, 0.f, -0.1f), hi = Vec3(0.35f, 0.4f, 0.1f);
  double area = 0.0;
  for (size_t t = 0; t < idx.size(); t += 3) {
    const Vec3 a = v[size_t(idx[t])], b = v[size_t(idx[t + 1])], c = v[size_t(idx[t + 2])];
    area += 0.5 * double(glm::length(glm::cross(b - a, c - a)));
    // The centroid lies strictly inside its triangle, so a face between pieces cannot pass by
    // merely touching a side with an edge or corner.
    const Vec3 m = (a + b + c) / 3.f;
    const bool onSide = std::abs(m.x - lo.x) < 1e-4f || std::abs(m.x - hi.x) < 1e-4f || std::abs(m.y - lo.y) < 1e-4f ||
                        std::abs(m.y - hi.y) < 1e-4f || std::abs(m.z - lo.z) < 1e-4f || std::abs(m.z - hi.z) < 1e-4f;
    EXPECT_TRUE(onSide) << "a face inside the box at " << m.x << ", " << m.y << ", " << m.z;
  }
  // 2 x (0.28 + 0.14 + 0.08) = 1.0. With every face already known to lie on a side, a doubled or
  // absent face would shift this sum.
  EXPECT_NEAR(area, 2.0 * (0.7 * 0.4 + 0.7 * 0.2 + 0.4 * 0.2), 1e-4);
}

TEST_F(PropModelTest, BuildingTwiceGivesTheSameDataAndOnePrototype) {
  const PropData a = PropBuilder::Build(*desc), b = PropBuilder::Build(*desc);
  // Compared exactly, without a tolerance: the order of vertices has to repeat too.
  EXPECT_EQ(a.body.vertices, b.body.vertices);
  EXPECT_EQ(a.body.indices, b.body.indices);
  GameObject* p = PropBuilder::GetPrototype(*desc);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(PropBuilder::GetPrototype(*desc), p);
  PropDescription* copy = engine.CreateAsset<PropDescription>();
  copy->voxelSize = desc->voxelSize;
  copy->boxes = desc->boxes;
  EXPECT_EQ(PropBuilder::GetPrototype(*copy), p) << "the cache goes by content";
  // The outer size stays the same; a different split alone must lead to another prototype.
  copy->boxes[0].pieces.x = 1.f;
  EXPECT_NE(PropBuilder::GetPrototype(*copy), p);
}

TEST_F(PropModelTest, ThePrototypeHasItsLooksCollidersAndTouchVolume) {
  GameObject* p = PropBuilder::GetPrototype(*desc);
  ASSERT_NE(p, nullptr);
  // Counts the root's own colliders only; the touch volume's box sits on a child.
  EXPECT_EQ(p->GetComponents<BoxCollider>().size(), 1u);
  Transform* touch = p->transform()->Find(kPropTouchVolume);
  ASSERT_NE(touch, nullptr);
  EXPECT_EQ(touch->gameObject()->layer, 2);
  EXPECT_TRUE(touch->gameObject()->GetComponent<BoxCollider>()->isTrigger);
  ASSERT_NE(p->transform()->Find("NormalState"), nullptr);
  Transform* broken = p->transform()->Find("DestroyedState");
  ASSERT_NE(broken, nullptr);
  EXPECT_FALSE(broken->gameObject()->activeSelf());
  // One body per piece. The argument includes inactive objects, needed because the broken state
  // starts switched off.
  EXPECT_EQ(broken->gameObject()->GetComponentsInChildren<Rigidbody>(true).size(), 6u);
  EXPECT_NE(p->transform()->Find("Parachute"), nullptr);
}

TEST_F(PropModelTest, UnsoundModelsAreRefusedWithTheirPlace) {
  struct Case {
    const char* name;
    void (*spoil)(PropDescription&);
    std::vector<std::string> errors;
  };
  // Each case breaks one rule and expects the full error list. In the first, 3 pieces also exceed
  // 2.5 voxels, yet only the size is reported.
  const Case cases[] = {
      {"half voxels", [](PropDescription& d) { d.boxes[0].size.x = 2.5f; },
       {"boxes[0].size: expected whole numbers of voxels from 1 to 64"}},
      {"more pieces than voxels", [](PropDescription& d) { d.boxes[0].pieces.z = 3.f; },
       {"boxes[0].pieces: expected whole numbers from 1 to the box's voxels along each axis"}},
      {"no body", [](PropDescription& d) { d.boxes.erase(d.boxes.begin()); },
       {"boxes: expected at least one box of the prop's body (no group)"}},
      {"bad voxel size", [](PropDescription& d) { d.voxelSize = 2.f; },
       {"voxelSize: expected a size above 0 and at most 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new asset per case keeps one case's damage out of the next.
    PropDescription* bad = engine.CreateAsset<PropDescription>();
    bad->voxelSize = desc->voxelSize;
    bad->boxes = desc->boxes;
    c.spoil(*bad);
    EXPECT_EQ(bad->Validate(), c.errors);
    int errors = 0;
    // The sink holds a reference to the local counter, so the old one must be put back before this
    // pass of the loop ends. Only messages at Error level count.
    auto old = Log::SetSink([&](LogLevel l, const std::string&) { errors += l == LogLevel::Error; });
    EXPECT_EQ(PropBuilder::GetPrototype(*bad), nullptr);
    Log::SetSink(old);
    EXPECT_EQ(errors, 1);
  }
}
}  // namespace
