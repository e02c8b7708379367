/*
 * Checks how a figure described in code becomes a skinned mesh and a cached prototype, and which
 * errors an unsound description brings. Build turns the description into plain FigureData,
 * GetPrototype gives a prototype game object, and Instantiate makes the live copy whose bones,
 * materials and voxel piles are inspected. The expected numbers come from FillTestFigure, so
 * changing its sizes, part order or sub-mesh order changes what these tests must expect.
 */
#include <gtest/gtest.h>

#include "FigureFixture.h"
#include "figures/FigureBuilder.h"
#include "figures/Register.h"
#include "figures/VoxelPile.h"
#include "platform/anim/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Register.h"
#include "platform/render/Register.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {
// Googletest makes a new fixture for each test, so the engine and the asset start afresh. The
// tests that need a changed description make another asset and leave desc as FillTestFigure filled
// it.
struct FigureMeshTest : ::testing::Test {
  void SetUp() override {
    RegisterAnimTypes();
    RegisterFigureTypes();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    desc = engine.CreateAsset<FigureDescription>();
    FillTestFigure(*desc);
  }
  Engine engine;
  FigureDescription* desc = nullptr;
};

TEST_F(FigureMeshTest, SubMeshesFollowTheStatedOrderAndEachMovesWithItsPartsBone) {
  const FigureData d = FigureBuilder::Build(*desc);
  ASSERT_TRUE(d.errors.empty());
  ASSERT_EQ(d.mesh.subMeshStart.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    // Built parts are looked up by the type's enum value, while i is the place in subMeshOrder.
    // Torso stands first in that order, so the Torso part must carry sub-mesh index 0.
    const FigurePart& p = d.parts[size_t(desc->subMeshOrder[i])];
    SCOPED_TRACE(FigurePartName(p.type));
    EXPECT_EQ(p.subMeshIndex, int(i));
    // A full box of voxels shows one quad per voxel face on its surface.
    const int quads = 2 * (p.countX * p.countY + p.countY * p.countZ + p.countX * p.countZ);
    // Two triangles per quad make six indices. The torso of 6 by 7 by 3 voxels shows 2 * (42 + 21
    // + 18) = 162 quads, so its range holds 972 indices.
    EXPECT_EQ(d.mesh.subMeshCount[i], quads * 6);
    // Every vertex of the range is bound to the part's bone and lies in its box.
    const Vec3 centre = d.bones[size_t(p.bone)].restPosition + p.center;
    for (int k = d.mesh.subMeshStart[i]; k < d.mesh.subMeshStart[i] + d.mesh.subMeshCount[i]; ++k) {
      const int v = d.mesh.indices[size_t(k)];
      ASSERT_EQ(d.mesh.boneIndices[size_t(v)], p.bone);
      // The absolute distance from the box's centre lets one bound cover both sides of an axis: a
      // head 4 voxels of 0.1 wide allows 0.2, plus a little for rounding.
      const Vec3 rel = glm::abs(d.mesh.vertices[size_t(v)] - centre);
      ASSERT_LE(rel.x, p.size.x * 0.5f + 1e-4f);
      ASSERT_LE(rel.y, p.size.y * 0.5f + 1e-4f);
      ASSERT_LE(rel.z, p.size.z * 0.5f + 1e-4f);
    }
  }
  // Feet on the ground, head on top: hips at the legs' length, 9 voxels.
  EXPECT_NEAR(d.hipsHeight, 0.9f, 1e-5f);
  EXPECT_NEAR(d.height, 0.9f + 0.7f + 0.4f, 1e-5f);
}

TEST_F(FigureMeshTest, BuildingTwiceGivesIdenticalMeshesAndOnePrototype) {
  const FigureData a = FigureBuilder::Build(*desc);
  const FigureData b = FigureBuilder::Build(*desc);
  // Compared without a tolerance: the build must give the same values in the same order.
  EXPECT_EQ(a.mesh.vertices, b.mesh.vertices);
  EXPECT_EQ(a.mesh.indices, b.mesh.indices);
  EXPECT_EQ(a.mesh.boneIndices, b.mesh.boneIndices);
  EXPECT_EQ(a.mesh.subMeshStart, b.mesh.subMeshStart);
  EXPECT_EQ(a.mesh.bindposes, b.mesh.bindposes);

  GameObject* p1 = FigureBuilder::GetPrototype(*desc);
  ASSERT_TRUE(p1);
  EXPECT_TRUE(p1->isPrototype());
  // Another asset with the same content shares the cached prototype.
  FigureDescription* same = engine.CreateAsset<FigureDescription>();
  FillTestFigure(*same);
  EXPECT_EQ(FigureBuilder::GetPrototype(*same), p1);
  // The head grows from 4 to 5 voxels a side in an asset that already has a prototype. The lookup
  // must go by the content at the time of the call; a result remembered per asset would be stale
  // here.
  same->parts[0].size = Vec3(5, 5, 5);
  EXPECT_NE(FigureBuilder::GetPrototype(*same), p1);
}

TEST_F(FigureMeshTest, InstanceHasTheNamedPartsAndASkinBoundAtRest) {
  GameObject* proto = FigureBuilder::GetPrototype(*desc);
  ASSERT_TRUE(proto);
  GameObject* fig = Instantiate(proto);
  auto* skin = fig->GetComponentInChildren<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  ASSERT_TRUE(skin->sharedMesh);
  EXPECT_EQ(skin->sharedMesh->subMeshCount(), 10);
  EXPECT_EQ(skin->sharedMaterials().size(), 10u);
  EXPECT_TRUE(skin->sharedMesh->Validate().empty()) << skin->sharedMesh->Validate();
  // The instance's bones, not the prototype's; at rest every bone matrix is identity.
  ASSERT_EQ(skin->bones.size(), 13u);
  // Thirteen bones serve ten parts with one bone each, so at least three bones carry no part. A
  // bone still pointing into the prototype would keep the skin from following the copy's own
  // skeleton.
  for (const Ref<Transform>& b : skin->bones) ASSERT_TRUE(b && b->IsChildOf(fig->transform()));
  for (const Mat4& m : skin->BoneMatrices())
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], c == r ? 1.f : 0.f, 1e-5f);
  // The armature's first child is the root bone.
  Transform* armature = fig->transform()->Find("Armature");
  ASSERT_TRUE(armature);
  EXPECT_EQ(armature->GetChild(0)->gameObject()->name, "Hips");
  // Every part object is named after its type, sits on its bone, and keeps its pile
  // with one voxel per voxel of its box.
  for (int t = 0; t < kBodyPartCount; ++t) {
    const FigurePartDesc& pd = *desc->FindPart(BodyPartType(t));
    Transform* part = fig->transform()->FindDeep(FigurePartName(BodyPartType(t)));
    ASSERT_TRUE(part) << FigurePartName(BodyPartType(t));
    EXPECT_EQ(part->parent()->gameObject()->name, FigurePartBone(BodyPartType(t)));
    auto* pile = part->gameObject()->GetComponent<VoxelPile>();
    ASSERT_TRUE(pile);
    EXPECT_EQ(pile->voxelCount(), int(pd.size.x * pd.size.y * pd.size.z));
    EXPECT_EQ(pile->partType, t);
  }
}

TEST_F(FigureMeshTest, UnsoundDescriptionsAreRefusedWithTheirPlace) {
  struct Case {
    const char* name;
    void (*spoil)(FigureDescription&);
    std::vector<std::string> errors;
  };
  // The expected places lean on FillTestFigure's order: the last part is LegLowerRight, parts[1]
  // is the Torso and subMeshOrder[1] is the Head. Overwriting an entry therefore brings two
  // errors, first the duplicate, then the part it displaced.
  const Case cases[] = {
      {"missing part", [](FigureDescription& d) { d.parts.pop_back(); },
       {"parts: missing the part LegLowerRight"}},
      {"twice", [](FigureDescription& d) { d.parts[1].type = BodyPartType::Head; },
       {"parts[1].type: Head is listed twice", "parts: missing the part Torso"}},
      {"half voxels", [](FigureDescription& d) { d.parts[2].size = Vec3(2.5f, 4, 2); },
       {"parts[2].size: expected whole numbers of voxels from 1 to 64"}},
      {"zero voxels", [](FigureDescription& d) { d.parts[3].size = Vec3(0, 4, 2); },
       {"parts[3].size: expected whole numbers of voxels from 1 to 64"}},
      {"bad voxel size", [](FigureDescription& d) { d.voxelSize = 0.f; },
       {"voxelSize: expected a size above 0 and at most 1"}},
      {"unknown bone", [](FigureDescription& d) { d.bones.push_back({"Tail", Vec3(0.f)}); },
       {"bones[0].name: \"Tail\" is not a bone of the armature"}},
      {"order listed twice", [](FigureDescription& d) { d.subMeshOrder[1] = BodyPartType::Torso; },
       {"subMeshOrder[1]: Torso is listed twice", "subMeshOrder: missing the part Head"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FigureDescription* bad = engine.CreateAsset<FigureDescription>();
    FillTestFigure(*bad);
    c.spoil(*bad);
    EXPECT_EQ(bad->Validate(), c.errors);
    int errors = 0;
    auto old = Log::SetSink([&](LogLevel l, const std::string&) { errors += l == LogLevel::Error; });
    EXPECT_EQ(FigureBuilder::GetPrototype(*bad), nullptr);
    // The sink holds a reference to the local counter, so the old sink must be back before the
    // counter goes out of scope.
    Log::SetSink(old);
    // One Error message per refusal, even where Validate lists two problems.
    EXPECT_EQ(errors, 1);
  }
}
}  // namespace
