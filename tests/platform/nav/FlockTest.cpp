// The flocking crowd on a real surface: areas, throttles, staying on the mesh.
#include "NavFixtures.h"
#include "platform/nav/CrowdAgent.h"
#include "platform/nav/CrowdArea.h"

using namespace navtest;

namespace {

struct Flock : NavScene {
  CrowdArea* area = nullptr;

  // The ground, a pillar inside the area, and an area of 12 x 12 round the origin.
  Flock() {
    Install({Ground(), Obstacle({2.f, 1.f, 2.f}, {2.f, 2.f, 2.f})});
    GameObject* go = GameObject::Create("Crowd");
    area = go->AddComponent<CrowdArea>();
    area->size = {12.f, 4.f, 12.f};
  }

  std::vector<CrowdAgent*> Spawn(int n, float throttle, float spacing = 1.2f) {
    std::vector<CrowdAgent*> out;
    for (int i = 0; i < n; ++i) {
      GameObject* go = GameObject::Create("villager" + std::to_string(i));
      go->transform()->SetPosition({-3.f + spacing * float(i % 4), 0.f, -3.f + spacing * float(i / 4)});
      auto* c = go->AddComponent<CrowdAgent>();
      c->throttle = throttle;
      c->Join(area);
      out.push_back(c);
    }
    return out;
  }

  static bool OnSurface(const Vec3& p) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, 0.05f);
  }
};

TEST_F(Flock, ThrottleZeroStandsStill) {
  const auto agents = Spawn(6, 0.f);
  Run(0.05f);  // placed on the surface
  std::vector<Vec3> start;
  for (CrowdAgent* a : agents) start.push_back(a->transform()->position());
  Run(3.f);
  for (size_t i = 0; i < agents.size(); ++i) {
    EXPECT_EQ(agents[i]->transform()->position(), start[i]) << i;
    EXPECT_TRUE(agents[i]->isOnNavMesh());
  }
}

TEST_F(Flock, ThrottleOneMovesInsideTheAreaOnTheSurface) {
  const auto agents = Spawn(8, 1.f);
  std::vector<Vec3> start;
  Run(0.05f);
  for (CrowdAgent* a : agents) start.push_back(a->transform()->position());
  std::vector<float> travelled(agents.size(), 0.f);
  std::vector<Vec3> last = start;
  bool inside = true, onSurface = true;
  for (int f = 0; f < 20 * 60; ++f) {
    engine.Frame(kDt);
    for (size_t i = 0; i < agents.size(); ++i) {
      const Vec3 p = agents[i]->transform()->position();
      travelled[i] += glm::distance(p, last[i]);
      last[i] = p;
      inside &= area->ContainsXZ(p);
      onSurface &= OnSurface(p);
    }
  }
  EXPECT_TRUE(inside);
  EXPECT_TRUE(onSurface);  // never into the pillar, never off the ground
  for (size_t i = 0; i < agents.size(); ++i) EXPECT_GT(travelled[i], 10.f) << i;
}

TEST_F(Flock, SeparationSpreadsABunch) {
  const auto agents = Spawn(6, 1.f, 0.05f);
  for (CrowdAgent* a : agents) a->wanderWeight = 0.2f;
  Run(3.f);
  float closest = 100.f;
  for (size_t i = 0; i < agents.size(); ++i)
    for (size_t j = i + 1; j < agents.size(); ++j)
      closest = std::min(closest, glm::distance(agents[i]->transform()->position(), agents[j]->transform()->position()));
  EXPECT_GT(closest, 0.5f * agents[0]->separationDistance);
}

TEST_F(Flock, DisabledAgentsStandAndThrottleTakesEffectAtOnce) {
  auto agents = Spawn(2, 1.f);
  agents[0]->SetEnabled(false);
  Run(0.05f);
  const Vec3 held = agents[0]->transform()->position();
  Run(2.f);
  EXPECT_EQ(agents[0]->transform()->position(), held);
  EXPECT_GT(glm::length(agents[1]->velocity()), 1.f);
  agents[1]->throttle = 0.f;  // a villager choosing to stand: it slows to a stop
  Run(1.f);
  const Vec3 stopped = agents[1]->transform()->position();
  Run(1.f);
  EXPECT_EQ(agents[1]->transform()->position(), stopped);
  agents[0]->SetEnabled(true);
  Run(2.f);
  EXPECT_GT(glm::distance(agents[0]->transform()->position(), held), 0.5f);
}

// On an object that also has a navigation agent, the flock steers that agent until the
// agent is given a destination of its own.
TEST_F(Flock, SteersANavigationAgentUntilItHasADestination) {
  GameObject* go = GameObject::Create("enemy");
  go->transform()->SetPosition({-2.f, 0.f, -2.f});
  NavMeshAgent* nav = go->AddComponent<NavMeshAgent>();
  auto* c = go->AddComponent<CrowdAgent>();
  c->Join(area);
  bool inside = true;
  Vec3 last = go->transform()->position();
  float travelled = 0.f;
  for (int f = 0; f < 10 * 60; ++f) {
    engine.Frame(kDt);
    const Vec3 p = go->transform()->position();
    travelled += glm::distance(p, last);
    last = p;
    inside &= area->ContainsXZ(p, -0.5f);  // the crowd moves it: soft edge
  }
  EXPECT_GT(travelled, 5.f);
  EXPECT_TRUE(inside);

  // The agent's own speed caps the flock's: an agent told to stand stands.
  nav->speed = 0.f;
  Run(2.f);
  const Vec3 standing = nav->nextPosition();
  Run(1.f);
  EXPECT_LT(glm::distance(nav->nextPosition(), standing), 0.01f);
  nav->speed = 3.5f;

  ASSERT_TRUE(nav->SetDestination({12.f, 0.f, 12.f}));  // outside the area
  RunUntil(20.f, [&] { return !nav->pathPending() && !nav->hasPath(); });
  EXPECT_LT(glm::distance(nav->nextPosition(), Vec3(12.f, 0.f, 12.f)), 0.3f);

  // Disabling the flock member leaves the agent standing, not drifting.
  nav->ResetPath();
  Run(1.f);
  c->SetEnabled(false);
  Run(1.f);
  const Vec3 p = nav->nextPosition();
  Run(1.f);
  EXPECT_LT(glm::distance(nav->nextPosition(), p), 0.01f);
}

TEST_F(Flock, Membership) {
  auto agents = Spawn(3, 0.f);
  GameObject* other = GameObject::Create("Other");
  auto* second = other->AddComponent<CrowdArea>();
  agents[0]->Join(area);  // twice: harmless
  EXPECT_EQ(area->agents().size(), 3u);
  agents[0]->Join(second);
  EXPECT_EQ(area->agents().size(), 2u);
  EXPECT_EQ(second->agents(), std::vector<CrowdAgent*>{agents[0]});
  EXPECT_EQ(agents[0]->joinedArea(), second);
  DestroyImmediate(agents[1]->gameObject());
  EXPECT_EQ(area->agents(), std::vector<CrowdAgent*>{agents[2]});
  agents[2]->Leave();
  EXPECT_TRUE(area->agents().empty());
  EXPECT_EQ(agents[2]->joinedArea(), nullptr);

  // An authored area reference joins when the agent is enabled.
  GameObject* go = GameObject::Create("authored");
  go->SetActive(false);
  auto* c = go->AddComponent<CrowdAgent>();
  c->area = area;
  go->SetActive(true);
  EXPECT_EQ(c->joinedArea(), area);
}

TEST_F(Flock, NoSurfaceMeansStanding) {
  const auto agents = Spawn(2, 1.f);
  Run(0.05f);
  NavMesh::RemoveAllNavMeshData();
  const Vec3 p = agents[0]->transform()->position();
  Run(1.f);
  EXPECT_EQ(agents[0]->transform()->position(), p);
  EXPECT_FALSE(agents[0]->isOnNavMesh());
}

}  // namespace
