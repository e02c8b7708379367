// The worst moment for the characters: every enemy of a level's first segment bursts
// all its parts within one second, with every loose voxel kept (numVoxelsDivider 1).
// A timed headless run on one core: the simulation time of each frame (physics with
// the loose voxels, navigation, animation, tweens, the enemies' own logic; nothing is
// drawn) from the first hit until the merged piles are in place, as mean, p99 and max.
//
//   bench_enemy_burst [ENEMIES...]   templates under assets/characters/, default the
//                                    first segment of the level "Crossing" (one Grunt)
//                                    and a heavier one of four figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
#include "platform/tween/TweenSystem.h"

namespace {

struct Result {
  double mean = 0, p99 = 0, max = 0;
  int frames = 0, voxels = 0, peakSimulated = 0;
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
  for (VoxelColorCharacter* c : spawned)
    for (const Ref<BodyPart>& p : c->bodyParts()) targets.push_back(p);
  const int hitFrames = 60;
  std::vector<double> ms;
  size_t next = 0;
  for (int f = 0; f < 60 * 5; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    // Hits land inside the frame, as a missile's would.
    const size_t due = f < hitFrames ? (targets.size() * size_t(f + 1)) / hitFrames : targets.size();
    for (; next < due; ++next)
      if (BodyPart* p = targets[next].get(); p && !p->IsDestroyed()) p->Hit(false);
    engine.Frame(dt);
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    r.peakSimulated = std::max(r.peakSimulated, physics->debris().SimulatedCount());
    r.voxels = std::max(r.voxels, physics->debris().VoxelCount());
  }
  if (std::getenv("BENCH_TRACE"))
    for (size_t i = 0; i < ms.size(); ++i)
      if (ms[i] > 1.0) std::printf("  frame %zu: %.3f ms\n", i, ms[i]);
  r.frames = int(ms.size());
  double sum = 0;
  for (double v : ms) sum += v;
  r.mean = sum / double(ms.size());
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  r.p99 = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
  r.max = sorted.back();
  return r;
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
  for (const auto& enemies : runs) {
    const Result r = Run(enemies);
    std::string names;
    for (const std::string& n : enemies) names += (names.empty() ? "" : "+") + n;
    std::printf("enemy burst [%s]: %d frames of 1/60 s, loose voxels %d (peak simulated %d): "
                "frame mean %.3f ms, p99 %.3f ms, max %.3f ms\n",
                names.c_str(), r.frames, r.voxels, r.peakSimulated, r.mean, r.p99, r.max);
  }
  return 0;
}
