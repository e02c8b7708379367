// Loose voxels of a destroyed part, on the real physics world: the burst in batches,
// the quiet fall, the settling, the freeze into one merged mesh and the clean-up.
#include "CharacterFixture.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace chartest {
namespace {

using B = BodyPartType;

struct VoxelBurst : CharacterScene {
  VoxelBurst() { AddGround(); }
  int Shown(VoxelPile* pile) {
    const VoxelDebris::Range r = Debris().GroupRange(pile->group());
    int n = 0;
    for (int i = 0; i < r.count; ++i) n += Debris().Alive()[size_t(r.first + i)];
    return n;
  }
  static VoxelPile* PileOf(BodyPart* p) { return p->destroyedState->GetComponent<VoxelPile>(); }
};

TEST_F(VoxelBurst, LargePileIsReleasedTwoHundredAStep) {
  pileVoxels = 401;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.1f);
  BodyPart* torso = e.part(B::Torso);
  VoxelPile* pile = PileOf(torso);
  ASSERT_NE(pile, nullptr);
  EXPECT_FALSE(pile->spawned()) << "voxels stay data until the part breaks";
  torso->Hit(false);
  ASSERT_TRUE(pile->spawned());
  EXPECT_EQ(torso->voxelsWaiting(), 201u);
  EXPECT_EQ(Debris().SimulatedCount(), 200);
  EXPECT_EQ(torso->destroyedState->transform()->parent(), nullptr) << "the pile leaves the figure";
  RunUntil(0.2f, [&] { return torso->voxelsWaiting() < 201u; });
  EXPECT_EQ(torso->voxelsWaiting(), 0u) << "the last voxel is not worth a step";
  EXPECT_EQ(Debris().SimulatedCount(), 400);
  EXPECT_EQ(Shown(pile), 400) << "the odd voxel stays hidden";
}

TEST_F(VoxelBurst, QuietFallDropsHalfWithoutAPush) {
  pileVoxels = 10;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.1f);
  BodyPart* head = e.part(B::Head);
  VoxelPile* pile = PileOf(head);
  const Vec3 before = pile->WorldPositions()[0];
  head->DestroyPart(false);
  EXPECT_EQ(Shown(pile), 5);
  EXPECT_EQ(Debris().SimulatedCount(), 5);
  engine.Frame(kDt);
  const VoxelDebris::Range r = Debris().GroupRange(pile->group());
  const Vec3 after = Vec3(Debris().Matrices()[size_t(r.first)][3]);
  EXPECT_NEAR(after.x, before.x, 1e-3f) << "no sideways push";
  EXPECT_LE(after.y, before.y + 1e-4f);
}

TEST_F(VoxelBurst, BurstFliesSettlesFreezesMergesAndIsGoneLater) {
  pileVoxels = 120;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.1f);
  BodyPart* head = e.part(B::LegLowerLeft);
  VoxelPile* pile = PileOf(head);
  const std::vector<Vec3> start = pile->WorldPositions();
  head->Hit(false);
  Run(0.3f);
  // Every voxel has been pushed: up on the whole, and apart.
  const VoxelDebris::Range r = Debris().GroupRange(pile->group());
  float rise = 0.f;
  for (int i = 0; i < r.count; ++i) rise += Debris().Matrices()[size_t(r.first + i)][3].y - start[size_t(i)].y;
  EXPECT_GT(rise / float(r.count), 0.3f);
  // Settled on the ground by the time the freeze is due (3.2 to 3.5 s of game time).
  Run(2.7f);
  EXPECT_EQ(head->frozenObject(), nullptr);
  EXPECT_FALSE(Debris().IsFrozen(pile->group()));
  GameObject* frozen = nullptr;
  RunUntil(0.6f, [&] { return (frozen = GameObject::Find("LegLowerLeft_freezed")) != nullptr; });
  ASSERT_NE(frozen, nullptr) << "merged into one object named after the part";
  EXPECT_FALSE(pile->spawned()) << "the loose voxels are gone from the physics world";
  auto* mr = frozen->GetComponent<MeshRenderer>();
  ASSERT_NE(mr, nullptr);
  ASSERT_NE(mr->mesh.get(), nullptr);
  // Every third voxel, of those lying at 1.0 or lower: a cube has 24 vertices.
  const size_t kept = mr->mesh->vertices.size() / 24;
  EXPECT_GT(kept, 0u);
  EXPECT_LE(kept, size_t(r.count) / 3);
  EXPECT_EQ(mr->sharedMaterial(), head->voxelMaterial());
  for (const Vec3& v : mr->mesh->vertices) EXPECT_LT(v.y, 1.2f);

  const ObjectHandle frozenHandle = frozen->handle(), pileHandle = head->destroyedState->handle();
  Run(15.5f);
  EXPECT_TRUE(ObjectRegistry::IsAlive(frozenHandle));
  Run(0.7f);
  EXPECT_FALSE(ObjectRegistry::IsAlive(frozenHandle));
  EXPECT_FALSE(ObjectRegistry::IsAlive(pileHandle));
}

// The merge judges each voxel by where it came to rest: an upper-body pile that fell
// onto the ground keeps its voxels, however high its part stood; voxels with no ground
// under them (an enemy beyond the ground's edge) go, from whatever part.
TEST_F(VoxelBurst, MergeKeepsVoxelsRestingOnTheGroundAndDropsThoseWithNoneUnder) {
  struct Case {
    const char* name;
    Vec3 at;
    B part;
    bool kept;
  };
  const Case cases[] = {
      {"head over the ground", {0.f, 0.f, 0.f}, B::Head, true},
      {"torso over the ground", {0.f, 0.f, 0.f}, B::Torso, true},
      {"lower leg with no ground under it", {45.f, 0.f, 0.f}, B::LegLowerLeft, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pileVoxels = 60;
    Enemy e = MakeEnemy(c.at);
    Run(0.1f);
    BodyPart* part = e.part(c.part);
    const std::string name = part->gameObject()->name + "_freezed";
    part->Hit(false);
    GameObject* frozen = nullptr;
    RunUntil(4.f, [&] { return (frozen = GameObject::Find(name)) != nullptr; });
    ASSERT_NE(frozen, nullptr);
    const std::vector<Vec3>& vertices = frozen->GetComponent<MeshRenderer>()->mesh->vertices;
    EXPECT_EQ(!vertices.empty(), c.kept);
    for (const Vec3& v : vertices) EXPECT_LT(v.y, 1.2f);
    // The next case starts clean: the rest of this enemy's piles merge and go.
    Destroy(e.root);
    Run(5.f);
    for (GameObject* g : AllGameObjects())
      if (g->name.ends_with("_freezed")) Destroy(g);
    Run(0.1f);
  }
}

// A collapse right in front of the player: none of the loose voxels, flung or
// dropped, comes closer to the camera than the clear distance across the ground, so
// nothing covers the view; the pieces still fly.
TEST_F(VoxelBurst, DebrisKeepsClearOfTheCamera) {
  GameObject* eye = GameObject::Create("AimCamera");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  eye->transform()->SetPosition({0.f, 1.6f, -1.f});
  pileVoxels = 60;
  // Its parts' piles straddle the clear distance: some voxels start inside it.
  Enemy e = MakeEnemy({0.f, 0.f, 0.6f});
  e.character->walkSpeed = 0.f;
  Run(0.1f);
  for (const Ref<BodyPart>& p : e.character->bodyParts()) p->Hit(false);
  float nearest = 1e9f;
  int flying = 0;
  RunUntil(2.f, [&] {
    const std::vector<Mat4>& m = Debris().Matrices();
    const std::vector<uint8_t>& alive = Debris().Alive();
    for (size_t i = 0; i < m.size(); ++i) {
      if (!alive[i]) continue;
      ++flying;
      const Vec3 p(m[i][3]);
      nearest = std::min(nearest, glm::length(Vec2(p.x, p.z) - Vec2(0.f, -1.f)));
    }
    return false;
  });
  EXPECT_GT(flying, 0);
  EXPECT_GE(nearest, BodyPart::kEyeClearance - 0.01f);
}

TEST_F(VoxelBurst, PileOutlivesItsEnemy) {
  pileVoxels = 30;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  Run(0.1f);
  for (const Ref<BodyPart>& p : e.character->bodyParts()) p->Hit(false);
  const ObjectHandle enemy = e.root->handle();
  Run(3.6f);
  EXPECT_NE(GameObject::Find("Head_freezed"), nullptr);
  Run(3.f);
  EXPECT_FALSE(ObjectRegistry::IsAlive(enemy));
  EXPECT_NE(GameObject::Find("Head_freezed"), nullptr) << "the merged voxels stay after the enemy has gone";
}

TEST_F(VoxelBurst, ThinningKeepsEveryNthVoxelLarger) {
  pileVoxels = 100;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) {
    en.character->numVoxelsDivider = 3;
    en.character->voxelScaleMultiplier = 1.6f;
  });
  Run(0.1f);
  VoxelPile* pile = PileOf(e.part(B::Head));
  EXPECT_EQ(pile->voxelCount(), 34);
  EXPECT_NEAR(pile->voxelSize, 0.05f * 1.6f, 1e-6f);
}

TEST_F(VoxelBurst, WeakSpotPiecesBurstOut) {
  WeakSpot* spot = nullptr;
  [[maybe_unused]] Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    GameObject* g = GameObject::Create("WeakSpot", en.part(B::Torso)->transform());
    spot = g->AddComponent<WeakSpot>();
    spot->bodyPart = en.part(B::Torso);
    spot->destroyedState = GameObject::Create("Broken", g->transform());
    auto* pile = spot->destroyedState->AddComponent<VoxelPile>();
    for (int i = 0; i < 8; ++i) pile->voxels.push_back(Vec3(float(i) * 0.1f, 0.f, 0.f));
    spot->destroyedState->SetActive(false);
  });
  Run(0.1f);
  spot->Hit();
  EXPECT_EQ(Debris().SimulatedCount(), 8);
}

}  // namespace
}  // namespace chartest
