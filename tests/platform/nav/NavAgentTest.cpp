// Agents on real Recast surfaces moved by Detour's crowd.
#include <cmath>
#include <limits>

#include "NavFixtures.h"
#include "platform/nav/CrowdAgent.h"
#include "platform/nav/CrowdArea.h"

using namespace navtest;

namespace {

// A pending path counts as walking. Right after SetDestination there may be no path yet, and a
// wait on hasPath alone could end before the walk began.
bool Walking(const NavMeshAgent* a) { return a->pathPending() || a->hasPath(); }

// Samples each frame of the walk, because the end position alone would not show a cut through the
// wall or a distance that jumps about.
TEST_F(NavScene, AgentWalksRoundAWallAndItsRemainingDistanceShrinks) {
  Install({Ground(), Wall()});
  NavMeshAgent* a = MakeAgent({-5.f, 0.f, 0.f});
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination({5.f, 0.f, 0.f}));
  Run(0.1f);
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  // The way round the wall's end, not the 10 units straight through it.
  const float first = a->remainingDistance();
  // Each half of the detour is at least the diagonal of 5 along x and 6 along z, about 7.81. Twice
  // that is 15.62, and one unit of slack leaves a bound of about 14.62, well above the straight
  // 10.
  EXPECT_GT(first, 2.f * std::sqrt(5.f * 5.f + 6.f * 6.f) - 1.f);

  float last = first, maxZ = -100.f;
  bool shrinking = true, throughWall = false;
  const float took = RunUntil(20.f, [&] {
    const Vec3 p = a->transform()->position();
    maxZ = std::max(maxZ, p.z);
    // Crossing the strip around x = 0 is allowed only at z of 6 or more. A way round the other
    // end, at negative z, would be flagged too.
    throughWall |= std::abs(p.x) < 0.5f && p.z < 6.f;
    const float r = a->remainingDistance();
    // Lets the distance grow by up to 0.05 from one frame to the next, so small corrections to the
    // path do not fail the test.
    shrinking &= r <= last + 0.05f;
    last = r;
    return !Walking(a);
  });
  EXPECT_LT(took, 20.f) << "never arrived";
  EXPECT_TRUE(shrinking);
  EXPECT_FALSE(throughWall);
  EXPECT_GT(maxZ, 6.f);
  EXPECT_LT(glm::distance(a->transform()->position(), Vec3(5.f, 0.f, 0.f)), 0.2f);
  EXPECT_LT(a->remainingDistance(), 0.1f);
  EXPECT_FALSE(a->pathPending());
}

TEST_F(NavScene, BaseOffsetLiftsTheObjectAboveTheAgentPoint) {
  Install({Ground()});
  NavMeshAgent* a = MakeAgent({2.f, 1.5f, 3.f});  // authored standing at its offset
  a->baseOffset = 1.5f;
  a->OnDisable();  // re-place with the offset known (components are enabled on add)
  a->OnEnable();
  Run(0.1f);
  // nextPosition is the point on the surface, and the object sits baseOffset above it: 0 + 1.5
  // here, 0 + 0.3 after the change below.
  EXPECT_NEAR(a->nextPosition().y, 0.f, 0.05f);
  EXPECT_NEAR(a->transform()->position().y, 1.5f, 0.05f);

  // Changed at run time (the enemies tween it) the object follows; the point stays down.
  a->baseOffset = 0.3f;
  Run(0.5f);
  EXPECT_NEAR(a->transform()->position().y, 0.3f, 0.05f);
  EXPECT_NEAR(a->nextPosition().y, 0.f, 0.05f);
  // The offset must also hold while the agent walks, not just while it stands.
  a->SetDestination({-4.f, 0.f, -4.f});
  Run(4.f);
  EXPECT_NEAR(a->transform()->position().y, 0.3f, 0.05f);
  EXPECT_LT(glm::distance(a->nextPosition(), Vec3(-4.f, 0.f, -4.f)), 0.2f);
}

TEST_F(NavScene, RemovingTheDataStopsAgentsSafelyAndReinstallingResumes) {
  NavMeshDataInstance inst = Install({Ground(), Wall()});
  NavMeshAgent* a = MakeAgent({-5.f, 0.f, 0.f}, "a");
  NavMeshAgent* b = MakeAgent({-5.f, 0.f, -3.f}, "b");
  a->SetDestination({5.f, 0.f, 0.f});
  b->SetDestination({5.f, 0.f, -8.f});
  Run(1.f);
  // Remembered to show that the object stays exactly where it was while there is no surface.
  const Vec3 where = a->transform()->position();

  EXPECT_TRUE(NavMesh::RemoveNavMeshData(inst));
  EXPECT_FALSE(inst.valid());
  EXPECT_EQ(NavMesh::installedCount(), 0);
  for (NavMeshAgent* x : {a, b}) {
    EXPECT_FALSE(x->isOnNavMesh());
    EXPECT_FALSE(x->hasPath());
    // Without a surface the distance is infinite, not 0, so code that waits for a small remaining
    // distance does not take this for an arrival.
    EXPECT_TRUE(std::isinf(x->remainingDistance()));
  }
  Run(1.f);  // frames without a surface
  EXPECT_EQ(a->transform()->position(), where);
  // Returns false because the agent is on no surface, but the destination is remembered and used
  // after the next install.
  EXPECT_FALSE(a->SetDestination({5.f, 0.f, 0.f}));  // kept for later
  EXPECT_FALSE(NavMesh::RemoveNavMeshData(inst));     // already gone

  Install({Ground(), Wall()});
  Run(0.1f);
  EXPECT_TRUE(a->isOnNavMesh());
  // Nobody calls SetDestination again after the install. a uses the goal it was given while there
  // was no surface, and b still has the one from before the removal.
  RunUntil(20.f, [&] { return !Walking(a) && !Walking(b); });
  EXPECT_LT(glm::distance(a->nextPosition(), Vec3(5.f, 0.f, 0.f)), 0.2f);
  EXPECT_LT(glm::distance(b->nextPosition(), Vec3(5.f, 0.f, -8.f)), 0.2f);
}

// The sets lie on opposite sides of x = 0 with one agent on each, so the agents show which set is
// still installed.
TEST_F(NavScene, TwoDataSetsLiveSideBySideAndRemovingOneKeepsTheOther) {
  NavMeshDataInstance left = Install({{NavMeshSourceKind::Walkable, {-10.f, -0.5f, 0.f}, {10.f, 1.f, 10.f}}});
  NavMeshDataInstance right = Install({{NavMeshSourceKind::Walkable, {10.f, -0.5f, 0.f}, {10.f, 1.f, 10.f}}});
  EXPECT_EQ(NavMesh::installedCount(), 2);
  NavMeshAgent* onLeft = MakeAgent({-10.f, 0.f, 0.f});
  NavMeshAgent* onRight = MakeAgent({10.f, 0.f, 0.f});
  EXPECT_TRUE(onLeft->isOnNavMesh());
  EXPECT_TRUE(onRight->isOnNavMesh());
  // Removes only the set this handle stands for. The other handle stays valid and its agent stays
  // placed.
  left.Remove();
  EXPECT_FALSE(onLeft->isOnNavMesh());
  EXPECT_TRUE(onRight->isOnNavMesh());
  EXPECT_TRUE(right.valid());
  // Removing everything and installing again (a level enabled twice) leaves one set.
  NavMesh::RemoveAllNavMeshData();
  Install({Ground()});
  NavMesh::RemoveAllNavMeshData();
  Install({Ground()});
  EXPECT_EQ(NavMesh::installedCount(), 1);
}

// The two walk towards each other along the same line, z = 0, and would meet in the middle if
// neither gave way.
TEST_F(NavScene, AgentsSteerAroundEachOther) {
  Install({Ground()});
  NavMeshAgent* a = MakeAgent({-6.f, 0.f, 0.f}, "a");
  NavMeshAgent* b = MakeAgent({6.f, 0.f, 0.f}, "b");
  a->SetDestination({6.f, 0.f, 0.f});
  b->SetDestination({-6.f, 0.f, 0.f});
  float closest = 100.f;
  RunUntil(15.f, [&] {
    // Taken every frame, since the agents are near each other only for a short part of the walk.
    closest = std::min(closest, glm::distance(a->nextPosition(), b->nextPosition()));
    return !Walking(a) && !Walking(b);
  });
  // Allows the two circles to overlap by a fifth of their combined radii while passing.
  EXPECT_GT(closest, 0.8f * (a->radius + b->radius));
  EXPECT_LT(glm::distance(a->nextPosition(), Vec3(6.f, 0.f, 0.f)), 0.3f);
  EXPECT_LT(glm::distance(b->nextPosition(), Vec3(-6.f, 0.f, 0.f)), 0.3f);
}

// Slow motion slows agents: the crowd steps on scaled time.
TEST_F(NavScene, AgentsMoveOnScaledTime) {
  Install({Ground()});
  struct Case {
    float timeScale;
    float expected;  // distance after 1 s of frames, at 2 units/s
  };
  // The expected distance is speed x scale x 1 s: 2 x 0.5 gives 1, and a scale of 0 gives no
  // movement at all.
  for (const Case c : {Case{1.f, 2.f}, Case{0.5f, 1.f}, Case{0.f, 0.f}}) {
    SCOPED_TRACE(c.timeScale);
    NavMeshAgent* a = MakeAgent({-10.f, 0.f, 0.f});
    a->speed = 2.f;
    // Reaches full speed almost at once. With a slow start the distance would fall short of speed
    // times time.
    a->acceleration = 1000.f;
    Run(0.05f);
    Time::SetTimeScale(c.timeScale);
    const Vec3 start = a->nextPosition();
    a->SetDestination({10.f, 0.f, 0.f});
    Run(1.f);
    EXPECT_NEAR(glm::distance(a->nextPosition(), start), c.expected, 0.15f);
    // The time scale is global. It is reset before the next case, and the agent is destroyed so
    // that it does not stand in the way of the next one at the same start.
    Time::SetTimeScale(1.f);
    DestroyImmediate(a->gameObject());
  }
}

TEST_F(NavScene, RotationTurnsTowardsMotionAtAngularSpeed) {
  Install({Ground()});
  NavMeshAgent* a = MakeAgent({0.f, 0.f, 5.f});  // facing +z
  a->angularSpeed = 90.f;
  a->SetDestination({0.f, 0.f, -5.f});            // behind it
  Run(0.2f);
  // At most 90 degrees a second.
  EXPECT_LE(QuatAngle(a->transform()->rotation(), kIdentityQuat), 90.f * 0.2f + 1.f);
  EXPECT_GT(QuatAngle(a->transform()->rotation(), kIdentityQuat), 5.f);
  // A half turn takes 2 s at this rate, so 3 s more is enough to finish it.
  Run(3.f);
  EXPECT_LT(a->transform()->forward().z, -0.9f);

  NavMeshAgent* still = MakeAgent({5.f, 0.f, 5.f});
  // The agent walks the same way without turning. The rotation is compared exactly, so it must not
  // be written with even a slightly different value.
  still->updateRotation = false;
  still->SetDestination({5.f, 0.f, -5.f});
  Run(1.f);
  EXPECT_EQ(still->transform()->rotation(), kIdentityQuat);
}

TEST_F(NavScene, StopResetWarpAndMovingTheObject) {
  Install({Ground()});
  NavMeshAgent* a = MakeAgent({-10.f, 0.f, 0.f});
  a->SetDestination({10.f, 0.f, 0.f});
  Run(1.f);

  a->isStopped = true;
  // Gives the agent time to brake before the position to hold is read.
  Run(1.5f);
  const Vec3 held = a->nextPosition();
  Run(0.5f);
  EXPECT_LT(glm::distance(a->nextPosition(), held), 0.01f);
  EXPECT_TRUE(a->hasPath());  // stopping keeps the path
  // No new destination is set: the path was kept, so clearing the flag is enough to walk on.
  a->isStopped = false;
  Run(0.5f);
  EXPECT_GT(a->nextPosition().x, held.x + 0.5f);

  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  // On a surface without a path the distance is 0, unlike the infinite distance of an agent that
  // has no surface.
  EXPECT_EQ(a->remainingDistance(), 0.f);

  EXPECT_TRUE(a->Warp({3.f, 2.f, 7.f}));  // snapped down to the ground
  EXPECT_LT(glm::distance(a->transform()->position(), Vec3(3.f, 0.f, 7.f)), 0.05f);
  EXPECT_FALSE(a->hasPath());
  // A failed warp does not leave the agent where it was: it is off the surface until a later warp
  // finds one.
  EXPECT_FALSE(a->Warp({100.f, 0.f, 100.f}));  // nowhere near a surface
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_TRUE(a->Warp({0.f, 0.f, 0.f}));

  // Game code moving the object moves the agent along with it; turning it does not
  // disturb the walk.
  a->SetDestination({0.f, 0.f, 10.f});
  Run(1.f);
  a->transform()->SetEulerAngles({0.f, 200.f, 0.f});
  Run(kDt);
  // Read one frame after the turn. If the turn were taken for a move of the object, the agent
  // would be placed anew and lose its speed.
  EXPECT_GT(glm::length(a->velocity()), 0.9f * a->speed);
  EXPECT_TRUE(a->hasPath());
  a->transform()->SetPosition({-8.f, 0.f, -8.f});
  Run(0.1f);
  // The tolerance is wide because the agent has already walked on for 0.1 s from its new place.
  EXPECT_LT(glm::distance(a->nextPosition(), Vec3(-8.f, 0.f, -8.f)), 0.5f);
  // The destination outlives the move: the agent finds its way from the new position to (0,0,10)
  // without being told again.
  RunUntil(15.f, [&] { return !Walking(a); });
  EXPECT_LT(glm::distance(a->nextPosition(), Vec3(0.f, 0.f, 10.f)), 0.2f);
}

// Three agents cover the same 20 units on lanes 4 apart, so the differences between them come from
// their settings and not from one another.
TEST_F(NavScene, StoppingDistanceAndUnbrakedArrival) {
  Install({Ground()});
  NavMeshAgent* shy = MakeAgent({-10.f, 0.f, 2.f});
  shy->stoppingDistance = 3.f;
  shy->SetDestination({10.f, 0.f, 2.f});
  NavMeshAgent* rush = MakeAgent({-10.f, 0.f, -2.f});
  rush->autoBraking = false;
  rush->SetDestination({10.f, 0.f, -2.f});
  NavMeshAgent* braked = MakeAgent({-10.f, 0.f, -6.f});
  braked->SetDestination({10.f, 0.f, -6.f});
  // -1 marks an agent that has not arrived yet, so only the first frame without a path is
  // recorded. t counts calls of the condition below, one step for each.
  float rushArrived = -1.f, brakedArrived = -1.f, t = 0.f;
  RunUntil(20.f, [&] {
    t += kDt;
    if (rushArrived < 0.f && !Walking(rush)) rushArrived = t;
    if (brakedArrived < 0.f && !Walking(braked)) brakedArrived = t;
    return !Walking(shy) && rushArrived > 0.f && brakedArrived > 0.f;
  });
  // The walk ends with the stopping distance still left, so the remaining distance is near 3 and
  // not 0.
  EXPECT_NEAR(shy->remainingDistance(), 3.f, 0.2f);
  Run(2.f);  // it coasts to a stop
  // The goal is at x = 10, so stopping 3 short means about x = 7. The bound of 8 leaves room for
  // coasting.
  EXPECT_LT(shy->nextPosition().x, 10.f - 2.f);
  EXPECT_GT(rushArrived, 0.f);
  EXPECT_LT(rushArrived, brakedArrived);  // no slow run-in
  // Without braking the agent may run past its goal, hence the wider tolerance of one unit.
  EXPECT_LT(glm::distance(rush->nextPosition(), Vec3(10.f, 0.f, -2.f)), 1.f);
}

TEST_F(NavScene, DisabledAgentLeavesTheSurfaceAndComesBack) {
  Install({Ground()});
  NavMeshAgent* a = MakeAgent({0.f, 0.f, 0.f});
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  // Moved while disabled. Enabling must place the agent at the object's present position, and at
  // once, since no frame runs before the checks.
  a->transform()->SetPosition({4.f, 0.f, 4.f});
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_LT(glm::distance(a->nextPosition(), Vec3(4.f, 0.f, 4.f)), 0.05f);
  // Destroying it mid-walk is fine too.
  a->SetDestination({-4.f, 0.f, -4.f});
  Run(0.2f);
  // The agent still has a path to walk when it is destroyed, and the frames after this have to run
  // without it.
  Destroy(a->gameObject());
  Run(0.2f);
}

TEST_F(NavScene, AnAgentEnabledBeforeTheSurfaceIsPlacedOnceItIsInstalled) {
  NavMeshAgent* a = MakeAgent({-3.f, 0.f, 0.f});
  EXPECT_FALSE(a->isOnNavMesh());
  // Refused for now because there is no surface, yet this is the destination the agent walks to
  // once the ground is installed.
  EXPECT_FALSE(a->SetDestination({3.f, 0.f, 0.f}));
  Run(0.1f);
  Install({Ground()});
  Run(0.1f);
  EXPECT_TRUE(a->isOnNavMesh());
  RunUntil(10.f, [&] { return !Walking(a); });
  EXPECT_LT(glm::distance(a->nextPosition(), Vec3(3.f, 0.f, 0.f)), 0.2f);
}

// The same run twice ends in the same place, to the bit.
TEST(NavDeterminism, SameRunSameResult) {
  // Builds its own engine, surface and agents on each call, so the second run must not depend on
  // anything the first one left behind.
  auto once = [] {
    std::vector<Vec3> out;
    Engine engine;
    RegisterNavTypes();
    engine.AddSystem<NavigationSystem>();
    NavMesh::AddNavMeshData(NavMeshData::Create(InputOf({Ground(), Wall()})));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 8; ++i) {
      GameObject* go = GameObject::Create("a");
      go->transform()->SetPosition({-8.f + 0.1f * i, 0.f, -6.f + 1.5f * i});
      agents.push_back(go->AddComponent<NavMeshAgent>());
      // The goals mirror the starts: agent 0 goes from z = -6 to 6 and agent 7 from 4.5 to -4.5.
      // The ways cross, so avoidance between agents is part of what has to repeat.
      agents.back()->SetDestination({8.f, 0.f, 6.f - 1.5f * i});
    }
    // And a small flock beside them.
    auto* area = GameObject::Create("Crowd")->AddComponent<CrowdArea>();
    std::vector<CrowdAgent*> flock;
    for (int i = 0; i < 5; ++i) {
      GameObject* go = GameObject::Create("v");
      // One unit apart along z = 9, close enough together for the members to affect each other.
      go->transform()->SetPosition({-3.f + 1.f * i, 0.f, 9.f});
      flock.push_back(go->AddComponent<CrowdAgent>());
      flock.back()->Join(area);
    }
    engine.RunSeconds(6.f, kDt);
    // Positions are copied out as values, because the engine is gone once the lambda returns.
    for (NavMeshAgent* a : agents) out.push_back(a->transform()->position());
    for (CrowdAgent* c : flock) out.push_back(c->transform()->position());
    return out;
  };
  // Compares 13 positions, 8 agents and 5 flock members, with no tolerance.
  EXPECT_EQ(once(), once());
}

}  // namespace
