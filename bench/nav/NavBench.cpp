// Navigation costs on a 100 x 100 level with obstacles:
//   NavBuild100x100    — a Recast build from scratch (what a level's first load costs)
//   NavBuildCached     — the same input again (what every reload costs)
//   Crowd30Crossing    — one frame of 30 agents crossing the level among the obstacles
//                        (crowd update, transform write-back, arrival checks)
// Run the Release build: build/<dir>-rel/bench/nav/bench_nav
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationSystem.h"

namespace {

// Ground from -50 to 50 each way; a grid of 3 x 3 pillars every 12 units, and three
// long walls across the level with gaps, so crossing means weaving.
NavMeshBuildInput Level100() {
  NavMeshBuildInput in;
  in.AddBox({NavMeshSourceKind::Walkable, {0.f, -0.5f, 0.f}, {100.f, 1.f, 100.f}});
  for (int x = -4; x <= 4; ++x)
    for (int z = -4; z <= 4; ++z)
      in.AddBox({NavMeshSourceKind::Obstacle, {12.f * x + 6.f, 1.f, 12.f * z + 6.f}, {3.f, 2.f, 3.f}});
  for (float x : {-20.f, 0.f, 20.f}) {
    in.AddBox({NavMeshSourceKind::Obstacle, {x, 1.f, -27.f}, {1.f, 2.f, 36.f}});
    in.AddBox({NavMeshSourceKind::Obstacle, {x, 1.f, 27.f}, {1.f, 2.f, 36.f}});
  }
  return in;
}

void NavBuild100x100(benchmark::State& state) {
  const NavMeshBuildInput in = Level100();
  const NavBuildSettings settings;
  int polys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NavMeshCache::Clear();
    state.ResumeTiming();
    uint64_t hash = 0;
    std::string error;
    auto tile = NavMeshCache::Get(in, settings, hash, error);
    benchmark::DoNotOptimize(tile);
    if (!tile) state.SkipWithError(error.c_str());
    polys = tile ? int(tile->size()) : 0;
  }
  state.counters["tileBytes"] = polys;
}
BENCHMARK(NavBuild100x100)->Unit(benchmark::kMillisecond);

void NavBuildCached(benchmark::State& state) {
  const NavMeshBuildInput in = Level100();
  const NavBuildSettings settings;
  NavMeshCache::Clear();
  uint64_t hash = 0;
  std::string error;
  NavMeshCache::Get(in, settings, hash, error);
  for (auto _ : state) benchmark::DoNotOptimize(NavMeshCache::Get(in, settings, hash, error));
}
BENCHMARK(NavBuildCached)->Unit(benchmark::kMicrosecond);

void Crowd30Crossing(benchmark::State& state) {
  Engine engine;
  engine.AddSystem<NavigationSystem>();
  NavMeshCache::Clear();
  NavMeshData* data = NavMeshData::Create(Level100());
  if (!data) {
    state.SkipWithError("build failed");
    return;
  }
  NavMesh::AddNavMeshData(data);
  constexpr int kAgents = 30;
  std::vector<NavMeshAgent*> agents;
  std::vector<Vec3> west, east;
  for (int i = 0; i < kAgents; ++i) {
    const float z = -43.f + 3.f * float(i);
    west.push_back({-46.f, 0.f, z});
    east.push_back({46.f, 0.f, -z});  // crossing over: the streams meet in the middle
    GameObject* go = GameObject::Create("agent");
    go->transform()->SetPosition(west.back());
    agents.push_back(go->AddComponent<NavMeshAgent>());
    agents.back()->SetDestination(east.back());
  }
  bool goingEast = true;
  int crossings = 0;
  for (auto _ : state) {
    engine.Frame(1.f / 60.f);
    bool allThere = true;
    for (NavMeshAgent* a : agents) allThere &= !a->hasPath() && !a->pathPending();
    if (allThere) {
      goingEast = !goingEast;
      ++crossings;
      for (int i = 0; i < kAgents; ++i) agents[size_t(i)]->SetDestination(goingEast ? east[size_t(i)] : west[size_t(i)]);
    }
  }
  state.counters["crossings"] = crossings;
  state.counters["agents"] = kAgents;
}
BENCHMARK(Crowd30Crossing)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
