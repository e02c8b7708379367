// The worst moment for the characters: every enemy of a level's first segment bursts
// all its parts within one second, with every loose voxel kept (numVoxelsDivider 1).
// A timed headless run on one core: the simulation time of each frame (physics with
// the loose voxels, navigation, animation, tweens, the enemies' own logic; nothing is
// drawn) from the first hit until the merged piles are in place, as mean, p99 and max.
//
//   bench_enemy_burst [ENEMIES...]   templates under assets/characters/, default the
//                                    first segment of the level "Crossing" (one Grunt)
//                                    and a heavier one of four figures.
//
// Each case runs BENCH_RUNS times (5 by default) in a fresh engine; every frame's time
// is the median of its times over the runs, so that another program briefly taking
// the core does not decide the p99. The thread's own CPU time is printed beside the
// wall clock. At the end: how many voxels were still moving when their pile was
// frozen, and how many voxels the merged piles on the ground hold.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

#include "app/AllTypes.h"
#include "characters/BodyPart.h"
#include "characters/VoxelColorCharacter.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshData.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"

namespace {

// Time this thread spent on the core, in ms (not the time another program held it).
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Result {
  std::vector<double> ms, cpu;
  int voxels = 0, peakSimulated = 0, peakInBullet = 0;
  int frozenMoving = 0, merged = 0;
};

Result Run(const std::vector<std::string>& enemies) {
  constexpr float dt = 1.f / 60.f;
  Engine engine(EngineSettings{.seed = 7, .fixedDeltaTime = dt});
  AssetDatabase* db = engine.AddSystem<AssetDatabase>("assets");
  engine.AddSystem<TweenSystem>();
  PhysicsWorld* physics = engine.AddSystem<PhysicsWorld>();
  engine.AddSystem<NavigationSystem>();
  engine.AddSystem<AnimationSystem>();

  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition({0.f, -0.5f, 0.f});
  ground->AddComponent<BoxCollider>()->size = {80.f, 1.f, 80.f};
  NavMeshBuildInput in;
  in.AddBox({NavMeshSourceKind::Walkable, {0.f, -0.5f, 0.f}, {80.f, 1.f, 80.f}});
  NavMesh::AddNavMeshData(NavMeshData::Create(in));

  std::vector<VoxelColorCharacter*> spawned;
  for (size_t i = 0; i < enemies.size(); ++i) {
    const Vec3 at(float(i) * 4.f - float(enemies.size()) * 2.f, 0.f, 10.f);
    GameObject* g = db->InstantiateTemplate("characters/" + enemies[i] + ".json", at, kIdentityQuat);
    if (!g) {
      std::fprintf(stderr, "cannot load characters/%s.json\n", enemies[i].c_str());
      continue;
    }
    auto* c = g->GetComponent<VoxelColorCharacter>();
    c->numVoxelsDivider = 1;
    c->voxelScaleMultiplier = 1.f;
    spawned.push_back(c);
  }
  engine.RunFrames(30, dt);  // set-up, first destinations
  if (std::getenv("BENCH_TRACE"))
    for (VoxelColorCharacter* c : spawned)
      std::printf("  %s: %zu parts\n", c->gameObject()->name.c_str(), c->bodyParts().size());

  // Every part of every enemy, hit one after the other, evenly over one second.
  std::vector<Ref<BodyPart>> targets;
  Result r;
  std::vector<double>& ms = r.ms;
  for (VoxelColorCharacter* c : spawned)
    for (const Ref<BodyPart>& p : c->bodyParts()) targets.push_back(p);
  const int hitFrames = 60;
  size_t next = 0;
  for (int f = 0; f < 60 * 5; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadMs();
    // Hits land inside the frame, as a missile's would.
    const size_t due = f < hitFrames ? (targets.size() * size_t(f + 1)) / hitFrames : targets.size();
    for (; next < due; ++next)
      if (BodyPart* p = targets[next].get(); p && !p->IsDestroyed()) p->Hit(false);
    engine.Frame(dt);
    r.cpu.push_back(ThreadMs() - c0);
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    r.peakSimulated = std::max(r.peakSimulated, physics->debris().SimulatedCount());
    r.peakInBullet = std::max(r.peakInBullet, physics->debris().InBulletCount());
    r.voxels = std::max(r.voxels, physics->debris().VoxelCount());
  }
  r.frozenMoving = physics->debris().FrozenMovingCount();
  // The merged piles: one unit cube of vertices a kept voxel.
  const size_t cubeVertices = Mesh::CreateCube()->vertices.size();
  for (MeshRenderer* m : FindObjectsOfType<MeshRenderer>())
    if (m->gameObject()->name.ends_with("_freezed") && m->mesh) r.merged += int(m->mesh->vertices.size() / cubeVertices);
  return r;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Every frame's median over the runs.
std::vector<double> PerFrameMedian(const std::vector<Result>& runs, std::vector<double> Result::*series) {
  std::vector<double> out;
  for (size_t f = 0; f < (runs.front().*series).size(); ++f) {
    std::vector<double> at;
    for (const Result& r : runs) at.push_back((r.*series)[f]);
    out.push_back(Percentile(at, 0.5));
  }
  return out;
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0.0 : sum / double(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAllTypes();

  std::vector<std::vector<std::string>> runs;
  if (argc > 1) {
    runs.push_back({});
    for (int i = 1; i < argc; ++i) runs.back().push_back(argv[i]);
  } else {
    runs = {{"Grunt"}, {"Grunt", "Brute", "Knight", "Cyclops"}};
  }
  const int repeats = std::getenv("BENCH_RUNS") ? std::max(1, std::atoi(std::getenv("BENCH_RUNS"))) : 5;
  for (const auto& enemies : runs) {
    std::vector<Result> results;
    for (int k = 0; k < repeats; ++k) results.push_back(Run(enemies));
    const std::vector<double> ms = PerFrameMedian(results, &Result::ms);
    const std::vector<double> cpu = PerFrameMedian(results, &Result::cpu);
    if (std::getenv("BENCH_TRACE"))
      for (size_t i = 0; i < ms.size(); ++i)
        if (ms[i] > 1.0) std::printf("  frame %zu: %.3f ms\n", i, ms[i]);
    const Result& r = results.back();
    std::string names;
    for (const std::string& n : enemies) names += (names.empty() ? "" : "+") + n;
    std::printf("enemy burst [%s]: %zu frames of 1/60 s, %d runs, loose voxels %d (peak simulated %d, "
                "peak in Bullet %d): frame mean %.3f ms, p99 %.3f ms, max %.3f ms; thread cpu mean %.3f ms, "
                "p99 %.3f ms, max %.3f ms; %d voxels still moving when frozen, %d kept in the merged piles\n",
                names.c_str(), ms.size(), repeats, r.voxels, r.peakSimulated, r.peakInBullet, Mean(ms),
                Percentile(ms, 0.99), Percentile(ms, 1.0), Mean(cpu), Percentile(cpu, 0.99), Percentile(cpu, 1.0),
                r.frozenMoving, r.merged);
  }
  return 0;
}
