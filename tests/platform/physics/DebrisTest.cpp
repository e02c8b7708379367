// Loose-voxel debris against the real world: release, landing, sleep, freeze, removal.
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/VoxelDebris.h"

namespace {
struct DebrisTest : PhysicsFixture {
  VoxelDebris& debris() { return world->debris(); }

  // A cube of n x n x n voxels of half size h, its bottom centre at `base`.
  VoxelDebris::GroupId Pile(const Vec3& base, int n, float h) {
    std::vector<Vec3> positions;
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y)
        for (int z = 0; z < n; ++z)
          positions.push_back(base + Vec3((float(x) - float(n - 1) * 0.5f) * 2.f * h, h + float(y) * 2.f * h,
                                          (float(z) - float(n - 1) * 0.5f) * 2.f * h));
    const Quat q[] = {kIdentityQuat};
    const Vec3 half[] = {Vec3(h)};
    return debris().Spawn(positions, q, half);
  }
  Vec3 Position(int i) const { return Vec3(world->debris().Matrices()[size_t(i)][3]); }
};

TEST_F(DebrisTest, DebrisReleasedByAnExplosionFliesOutLandsAndMostlySleeps) {
  Ground();
  const VoxelDebris::GroupId g = Pile({0.f, 1.f, 0.f}, 8, 0.06f);  // 512 voxels
  ASSERT_NE(g, 0u);
  const VoxelDebris::Range r = debris().GroupRange(g);
  ASSERT_EQ(r.count, 512);
  std::vector<Vec3> start;
  for (int i = 0; i < r.count; ++i) start.push_back(Position(r.first + i));

  // Held: not simulated, not falling.
  Run(20);
  for (int i = 0; i < r.count; i += 37) EXPECT_EQ(Position(r.first + i), start[size_t(i)]);

  debris().Release(g, {0.f, 1.4f, 0.f}, 4.f, 5.f, 1.f);
  Run(15);
  int outwards = 0;
  float highest = 0.f;
  for (int i = 0; i < r.count; ++i) {
    const Vec3 p = Position(r.first + i);
    const Vec3 away = start[size_t(i)] - Vec3(0.f, 1.4f, 0.f);
    outwards += glm::dot(Vec3(p.x, 0.f, p.z) - Vec3(start[size_t(i)].x, 0.f, start[size_t(i)].z),
                         Vec3(away.x, 0.f, away.z)) > 0.f;
    highest = std::max(highest, p.y);
  }
  EXPECT_GT(outwards, r.count * 9 / 10);
  EXPECT_GT(highest, 2.f);  // thrown up, not just dropped

  Run(300);
  int onGround = 0;
  for (int i = 0; i < r.count; ++i) {
    const float y = Position(r.first + i).y;
    EXPECT_GT(y, 0.f);  // nothing sank through the ground
    onGround += y < 0.2f;
  }
  EXPECT_GT(onGround, r.count * 9 / 10);
  EXPECT_GT(debris().SleepingCount(), r.count * 9 / 10);
}

// A burst settles: soon after landing every voxel sleeps, tumbling ones included
// (a small voxel rolling slowly over its edges is still), and every sleeper lies on
// the ground (none asleep at the top of a bounce).
TEST_F(DebrisTest, ABurstIsAllAsleepOnTheGroundSoonAfterItLands) {
  Ground();
  const VoxelDebris::GroupId g = Pile({0.f, 0.5f, 0.f}, 6, 0.05f);  // 216 voxels
  const VoxelDebris::Range r = debris().GroupRange(g);
  // Thrown as a burst throws them: outwards at random and up.
  RandomGenerator rng(3);
  for (int i = 0; i < r.count; ++i)
    debris().ReleaseVoxel(g, i, rng.OnUnitSphere() * rng.Range(2.5f, 3.5f) + Vec3(0.f, 5.5f, 0.f));
  Run(150);  // about a second in the air, two on the ground
  EXPECT_EQ(debris().SleepingCount(), r.count);
  EXPECT_EQ(debris().InBulletCount(), 0);
  for (int i = 0; i < r.count; ++i) {
    const Vec3 p = Position(r.first + i);
    // Lying on a face or leaning on an edge: the centre no higher than the half diagonal.
    EXPECT_LT(p.y, 0.05f * std::sqrt(3.f) + 0.01f) << "voxel " << i << " at " << p.x << " " << p.y << " " << p.z;
  }
}

// A small hop off the ground: slow at the top but touching nothing, so it does not
// sleep up there; it comes down and sleeps on the ground.
TEST_F(DebrisTest, AVoxelSlowAtTheTopOfAHopLandsBeforeItSleeps) {
  Ground();
  const Vec3 positions[] = {{0.f, 0.05f, 0.f}};
  const Quat rotations[] = {kIdentityQuat};
  const Vec3 halves[] = {Vec3(0.05f)};
  const VoxelDebris::GroupId g = debris().Spawn(positions, rotations, halves);
  debris().ReleaseVoxel(g, 0, Vec3(0.f, 1.2f, 0.f));  // up about 7 cm
  Run(60);
  EXPECT_EQ(debris().SleepingCount(), 1);
  EXPECT_NEAR(Position(0).y, 0.05f, 0.01f);
}

// Thrown up from the ground, a voxel is in Bullet only while a solid is near: high in
// the air it flies on its own, and it is handed back to Bullet before it lands.
TEST_F(DebrisTest, AVoxelClearOfEverySolidLeavesBulletAndComesBackToLand) {
  Ground();
  const Vec3 positions[] = {{0.f, 0.1f, 0.f}};
  const Quat rotations[] = {kIdentityQuat};
  const Vec3 halves[] = {Vec3(0.05f)};
  const VoxelDebris::GroupId g = debris().Spawn(positions, rotations, halves);
  debris().ReleaseVoxel(g, 0, Vec3(0.5f, 5.f, 0.f));  // by the ground: into Bullet
  Run(10);
  EXPECT_EQ(debris().InBulletCount(), 0);
  EXPECT_EQ(debris().SimulatedCount(), 1);
  EXPECT_GT(Position(0).y, 0.5f);
  Run(100);
  EXPECT_EQ(debris().SleepingCount(), 1);
  EXPECT_NEAR(Position(0).y, 0.05f, 0.01f);
  EXPECT_GT(Position(0).x, 0.4f);  // it kept its sideways speed through both hand-overs
}

TEST_F(DebrisTest, VoxelsLandOnSceneryButNotOnEachOther) {
  Ground();
  Box("Table", {2.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  // Two voxels on top of each other over the ground and one over the table.
  const Vec3 positions[] = {{0.f, 1.f, 0.f}, {0.f, 1.1f, 0.f}, {2.f, 2.f, 0.f}};
  const Quat rotations[] = {kIdentityQuat};
  const Vec3 halves[] = {Vec3(0.05f)};
  const VoxelDebris::GroupId g = debris().Spawn(positions, rotations, halves);
  for (int i = 0; i < 3; ++i) debris().ReleaseVoxel(g, i, Vec3(0.f));
  Run(150);
  EXPECT_NEAR(Position(0).y, 0.05f, 0.01f);
  EXPECT_NEAR(Position(1).y, 0.05f, 0.01f);  // fell through its neighbour to the ground
  EXPECT_NEAR(Position(2).y, 1.05f, 0.01f);  // rests on the table
  EXPECT_EQ(debris().SleepingCount(), 3);
}

TEST_F(DebrisTest, VoxelsFollowTheLayersTheyAreToldToCollideWith) {
  constexpr int kNoDebris = 14;
  Ground();
  Box("Awning", {0.f, 1.f, 0.f}, {2.f, 0.1f, 2.f}, kNoDebris);
  debris().settings.collisionLayers.value &= ~(1u << kNoDebris);
  const Vec3 positions[] = {{0.f, 2.f, 0.f}};
  const Quat rotations[] = {kIdentityQuat};
  const Vec3 halves[] = {Vec3(0.05f)};
  const VoxelDebris::GroupId g = debris().Spawn(positions, rotations, halves);
  debris().ReleaseVoxel(g, 0, Vec3(0.f));
  Run(120);
  EXPECT_NEAR(Position(0).y, 0.05f, 0.01f);  // through the awning, onto the ground
}

TEST_F(DebrisTest, FreezeKeepsPosesAndRemoveCompactsTheArrays) {
  Ground();
  const VoxelDebris::GroupId a = Pile({-2.f, 0.5f, 0.f}, 3, 0.05f);
  const VoxelDebris::GroupId b = Pile({2.f, 0.5f, 0.f}, 2, 0.05f);
  const int materials[] = {7};
  const Vec3 cPos[] = {{0.f, 3.f, 0.f}};
  const Quat cRot[] = {kIdentityQuat};
  const Vec3 cHalf[] = {Vec3(0.1f)};
  const VoxelDebris::GroupId c = debris().Spawn(cPos, cRot, cHalf, materials);
  debris().Release(a, {-2.f, 0.f, 0.f}, 1.f, 3.f, 0.f);
  debris().Release(c, {0.f, 3.f, 0.f}, 0.f, 1.f, 0.f);
  Run(8);
  debris().Freeze(c);  // frozen in mid-air
  EXPECT_EQ(debris().FrozenMovingCount(), 1);
  const Vec3 frozen = Position(debris().GroupRange(c).first);
  Run(30);
  EXPECT_TRUE(debris().IsFrozen(c));
  EXPECT_EQ(Position(debris().GroupRange(c).first), frozen);
  EXPECT_GT(frozen.y, 2.f);

  debris().Kill(b, 1);
  EXPECT_EQ(debris().Alive()[size_t(debris().GroupRange(b).first + 1)], 0);
  debris().Remove(a);
  EXPECT_FALSE(debris().Exists(a));
  EXPECT_EQ(debris().VoxelCount(), 8 + 1);
  EXPECT_EQ(debris().GroupRange(b).first, 0);
  EXPECT_EQ(debris().GroupRange(c).first, 8);
  EXPECT_EQ(debris().MaterialIds()[8], 7);
  EXPECT_EQ(Position(8), frozen);
  // The scale of a matrix is the voxel's full size.
  EXPECT_NEAR(glm::length(Vec3(debris().Matrices()[8][0])), 0.2f, 1e-5f);
  // Unknown ids are ignored.
  debris().Release(a, Vec3(0.f), 1.f, 1.f, 0.f);
  debris().Remove(12345);
  Run(5);
}

TEST_F(DebrisTest, ASpawnWithMismatchedArraysIsRefused) {
  const Vec3 positions[] = {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {2.f, 0.f, 0.f}};
  const Quat rotations[] = {kIdentityQuat, kIdentityQuat};
  const Vec3 halves[] = {Vec3(0.05f)};
  std::string message;
  auto old = Log::SetSink([&](LogLevel, const std::string& m) { message = m; });
  EXPECT_EQ(debris().Spawn(positions, rotations, halves), 0u);
  Log::SetSink(old);
  EXPECT_NE(message.find("3 positions with 2 rotations"), std::string::npos) << message;
  EXPECT_EQ(debris().VoxelCount(), 0);
}

TEST_F(DebrisTest, DebrisFollowsTheWorldWhenCollidersComeAndGo) {
  GameObject* ground = Ground();
  const Vec3 positions[] = {{0.f, 0.5f, 0.f}, {3.f, 2.5f, 0.f}, {-3.f, 0.5f, 0.f}};
  const Quat rotations[] = {kIdentityQuat};
  const Vec3 halves[] = {Vec3(0.05f)};
  const VoxelDebris::GroupId g = debris().Spawn(positions, rotations, halves);
  debris().ReleaseVoxel(g, 0, Vec3(0.f));
  Run(40);
  EXPECT_NEAR(Position(0).y, 0.05f, 0.01f);
  // A prop placed while voxels fly is landed on.
  Box("Crate", {3.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  debris().ReleaseVoxel(g, 1, Vec3(0.f));
  Run(60);
  EXPECT_NEAR(Position(1).y, 1.05f, 0.01f);
  // The ground goes (a destroyed prop, a scene change): what falls from now on falls on.
  DestroyImmediate(ground);
  debris().ReleaseVoxel(g, 2, Vec3(0.f));
  Run(60);
  EXPECT_LT(Position(2).y, -5.f);
}

TEST_F(DebrisTest, VoxelsRestingOnAPropFallWhenThePropGoes) {
  Ground();
  GameObject* crate = Box("Crate", {0.f, 0.5f, 0.f});
  const Vec3 positions[] = {{0.f, 1.5f, 0.f}, {5.f, 0.5f, 0.f}};
  const Quat rotations[] = {kIdentityQuat};
  const Vec3 halves[] = {Vec3(0.05f)};
  const VoxelDebris::GroupId g = debris().Spawn(positions, rotations, halves);
  debris().ReleaseVoxel(g, 0, Vec3(0.f));
  debris().ReleaseVoxel(g, 1, Vec3(0.f));
  Run(60);
  ASSERT_EQ(debris().SleepingCount(), 2);
  EXPECT_NEAR(Position(0).y, 1.05f, 0.01f);
  const Vec3 farAway = Position(1);
  Destroy(crate);
  Run(60);
  EXPECT_NEAR(Position(0).y, 0.05f, 0.01f);  // dropped to the ground
  EXPECT_EQ(Position(1), farAway);  // the one far away was not disturbed
  EXPECT_EQ(debris().SleepingCount(), 2);
}
}  // namespace
