/*
 * Spawns a live figure in a physics world and checks what can be hit and what comes apart. A
 * part's box collider answers rays while its voxel pile waits; Spawn turns the pile into a held
 * group in the world's VoxelDebris, Release sets that group moving, and destroying the part takes
 * its voxels out again. The debris belongs to the world and not to one pile, so its counts and
 * matrices cover the groups of several parts.
 */
#include <gtest/gtest.h>

#include "FigureFixture.h"
#include "figures/FigureBuilder.h"
#include "figures/Register.h"
#include "figures/VoxelPile.h"
#include "platform/anim/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Register.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/Register.h"

namespace {
// The figure stands at (3, 0, 5) rather than at the origin, so code that mixed up local and world
// positions would fail the checks.
struct FigurePhysicsTest : ::testing::Test {
  void SetUp() override {
    RegisterAnimTypes();
    RegisterFigureTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    world = engine.AddSystem<PhysicsWorld>();
    desc = engine.CreateAsset<FigureDescription>();
    FillTestFigure(*desc);
    figure = Instantiate(FigureBuilder::GetPrototype(*desc), Vec3(3.f, 0.f, 5.f), kIdentityQuat);
    engine.Frame(0.02f);
  }
  Engine engine{EngineSettings{0, 0.02f}};
  PhysicsWorld* world = nullptr;
  FigureDescription* desc = nullptr;
  GameObject* figure = nullptr;
};

TEST_F(FigurePhysicsTest, EveryPartHasABoxColliderOnItsBoneThatRaysFind) {
  for (int t = 0; t < kBodyPartCount; ++t) {
    const BodyPartType type = BodyPartType(t);
    SCOPED_TRACE(FigurePartName(type));
    Transform* part = figure->transform()->FindDeep(FigurePartName(type));
    ASSERT_TRUE(part);
    auto* box = part->gameObject()->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size, desc->FindPart(type)->size * desc->voxelSize);
    // The collider's world box sits where the part is.
    const Bounds b = box->bounds();
    EXPECT_LT(glm::length(b.center - part->position()), 1e-4f);
  }
  // A ray at the head's height from the front hits the head.
  RaycastHit hit;
  const Vec3 head = figure->transform()->FindDeep("Head")->position();
  // The ray starts 5 units from the head's centre along Z. The head is 0.4 deep, so its near face
  // lies 4.8 units away, within the reach of 20.
  ASSERT_TRUE(Physics::Raycast(head + Vec3(0.f, 0.f, -5.f), Vector3::forward, hit, 20.f));
  EXPECT_EQ(hit.collider->gameObject()->name, "Head");
}

TEST_F(FigurePhysicsTest, PilesSpawnHeldVoxelsExactlyWhereThePartsVoxelsAre) {
  VoxelDebris& debris = world->debris();
  for (auto* pile : figure->GetComponentsInChildren<VoxelPile>(true)) {
    const BodyPartType type = BodyPartType(pile->partType);
    if (pile->gameObject()->name != FigurePartName(type)) continue;  // a weak spot's pile
    SCOPED_TRACE(FigurePartName(type));
    const Vec3 size = desc->FindPart(type)->size;
    // Spawn answers with a group id, 0 meaning no group. A second call must hand back the same id
    // rather than put another set of voxels in the same place.
    const VoxelDebris::GroupId g = pile->Spawn();
    ASSERT_NE(g, 0u);
    EXPECT_EQ(pile->Spawn(), g);  // once
    const VoxelDebris::Range r = debris.GroupRange(g);
    ASSERT_EQ(r.count, int(size.x * size.y * size.z));
    // The voxels tile the part's box: their centres span it less half a voxel each side.
    const Vec3 centre = pile->transform()->position();
    Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < r.count; ++i) {
      // A group's matrices lie next to each other from r.first on, and column 3 of a glm matrix is
      // its translation.
      const Vec3 p = Vec3(debris.Matrices()[size_t(r.first + i)][3]);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Six voxels of 0.1 in a row have their first and last centres 0.5 apart, so the torso spans
    // (0.5, 0.6, 0.2).
    const Vec3 span = (size - 1.f) * desc->voxelSize;
    EXPECT_LT(glm::length((hi - lo) - span), 1e-4f);
    EXPECT_LT(glm::length((hi + lo) * 0.5f - centre), 1e-4f);
  }
  // Held: nothing moves until released.
  const std::vector<Mat4> before = debris.Matrices();
  engine.RunFrames(10, 0.02f);
  EXPECT_EQ(debris.SimulatedCount(), 0);
  EXPECT_EQ(debris.Matrices(), before);
  auto* head = figure->transform()->FindDeep("Head")->gameObject()->GetComponent<VoxelPile>();
  head->Release(head->transform()->position(), 5.f, 2.f, 0.f);
  engine.RunFrames(5, 0.02f);
  // The head's 4 * 4 * 4 = 64 voxels move, while the other spawned groups stay held.
  EXPECT_EQ(debris.SimulatedCount(), head->voxelCount());
  // Removing the part takes its voxels out.
  DestroyImmediate(head->gameObject());
  // DestroyImmediate acts within the call, so the count can be read with no frame between.
  EXPECT_EQ(debris.SimulatedCount(), 0);
}

TEST_F(FigurePhysicsTest, ThinningKeepsEveryNthVoxelAndScalesThem) {
  auto* pile = figure->transform()->FindDeep("Torso")->gameObject()->GetComponent<VoxelPile>();
  const int before = pile->voxelCount();  // 6 * 7 * 3 = 126
  pile->Thin(3, 1.6f);
  // Adding 2 before dividing by 3 rounds up: 126 voxels leave 42, and 127 would leave 43.
  EXPECT_EQ(pile->voxelCount(), (before + 2) / 3);
  EXPECT_NEAR(pile->voxelSize, 0.16f, 1e-6f);
}
}  // namespace
