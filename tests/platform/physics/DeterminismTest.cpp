// The same scene stepped twice gives the same poses, bit for bit: replays and the
// state dump rely on it.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VoxelDebris.h"

namespace {
// Builds one seeded scene from nothing, runs it to the end and keeps the final poses, then does it
// again in the same process and compares the two results. RunScene owns its Engine, so the second
// run starts from a new one and any state leaking between engines would show as a difference.
// Bodies are compared by position, voxels by their full matrices.
struct Snapshot {
  std::vector<Vec3> bodies;
  std::vector<Mat4> voxels;
};

Snapshot RunScene() {
  EngineSettings settings;
  settings.fixedDeltaTime = 0.02f;
  settings.seed = 3;
  Engine engine(settings);
  PhysicsWorld* world = engine.AddSystem<PhysicsWorld>();
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition({0.f, -0.5f, 0.f});
  ground->AddComponent<BoxCollider>()->size = {30.f, 1.f, 30.f};
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 20; ++i) {
    GameObject* g = GameObject::Create("Piece");
    // Braces evaluate their elements left to right, so the random draws come in a fixed order; as
    // plain function arguments their order would be up to the compiler.
    g->transform()->SetPosition({Random::Range(-1.f, 1.f), 0.5f + float(i) * 0.6f, Random::Range(-1.f, 1.f)});
    g->transform()->SetEulerAngles({Random::Range(0.f, 90.f), Random::Range(0.f, 90.f), 0.f});
    if (i % 2)
      g->AddComponent<BoxCollider>()->size = Vec3(0.5f);
    else
      g->AddComponent<SphereCollider>()->radius = 0.3f;
    bodies.push_back(g->AddComponent<Rigidbody>());
  }
  std::vector<Vec3> positions;
  for (int i = 0; i < 300; ++i) positions.push_back(Random::insideUnitSphere() + Vec3(0.f, 2.f, 0.f));
  const Quat q[] = {kIdentityQuat};
  const Vec3 h[] = {Vec3(0.06f)};
  const VoxelDebris::GroupId g = world->debris().Spawn(positions, q, h);
  // The pieces fall for 10 x 0.02 = 0.2 s while the voxels are still held, then the blast hits
  // both.
  engine.RunFrames(10, 0.02f);
  world->debris().Release(g, {0.f, 1.5f, 0.f}, 5.f, 4.f, 1.f);
  for (Rigidbody* rb : bodies) rb->AddExplosionForce(8.f, {0.f, 1.5f, 0.f}, 10.f, 1.f, ForceMode::Impulse);
  engine.RunFrames(150, 0.02f);
  Snapshot s;
  for (Rigidbody* rb : bodies) s.bodies.push_back(rb->transform()->position());
  s.voxels = world->debris().Matrices();
  return s;
}

TEST(PhysicsDeterminismTest, TheSameSceneSteppedTwiceEndsTheSame) {
  const Snapshot a = RunScene();
  const Snapshot b = RunScene();
  // A size mismatch stops here, before the loop could index past the end of b.
  ASSERT_EQ(a.bodies.size(), b.bodies.size());
  for (size_t i = 0; i < a.bodies.size(); ++i) EXPECT_EQ(a.bodies[i], b.bodies[i]) << "body " << i;
  ASSERT_EQ(a.voxels.size(), b.voxels.size());
  for (size_t i = 0; i < a.voxels.size(); ++i) EXPECT_EQ(a.voxels[i], b.voxels[i]) << "voxel " << i;
}
}  // namespace
