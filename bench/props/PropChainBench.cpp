// The worst moment for props: a chain of ten barrels of 30 pieces each set off in one
// frame, with the enemies of the segment behind them bursting in the same frame (every
// part hit, every loose voxel kept). A timed headless run on one core: the simulation
// time of each frame (physics with the pieces and the loose voxels, navigation,
// animation, tweens, the game's components; nothing is drawn) over the following 5 s,
// as mean, p99 and max, in wall-clock and in thread CPU time.
//
//   bench_props [ENEMIES...]   templates under assets/characters/; default the two
//                              Grunts of the level "Barrels"
//   BENCH_TRACE=1 also lists the frames that took more than 2 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenSystem.h"
#include "props/Destructible.h"

namespace {

struct Figures {
  double mean = 0, p99 = 0, max = 0;
};
struct Result {
  Figures wall, cpu;  // wall clock; this thread's CPU time (steadier on a loaded machine)
  int frames = 0, pieces = 0, enemyParts = 0;
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

Figures Summarise(const std::vector<double>& ms) {
  Figures f;
  double sum = 0;
  for (double v : ms) sum += v;
  f.mean = sum / double(ms.size());
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  f.p99 = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
  f.max = sorted.back();
  return f;
}

Result Run(const std::vector<std::string>& enemies) {
  constexpr float dt = 1.f / 60.f;
  Engine engine(EngineSettings{.seed = 7, .fixedDeltaTime = dt});
  AssetDatabase* db = engine.AddSystem<AssetDatabase>("assets");
  engine.AddSystem<TweenSystem>();
  engine.AddSystem<PhysicsWorld>();
  engine.AddSystem<NavigationSystem>();
  engine.AddSystem<AnimationSystem>();

  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition({0.f, -0.5f, 0.f});
  ground->AddComponent<BoxCollider>()->size = {80.f, 1.f, 80.f};
  NavMeshBuildInput in;
  in.AddBox({NavMeshSourceKind::Walkable, {0.f, -0.5f, 0.f}, {80.f, 1.f, 80.f}});
  NavMesh::AddNavMeshData(NavMeshData::Create(in));

  Result r;
  // The chain: ten barrels side by side, each within reach of its neighbour's blast.
  std::vector<Destructible*> chain;
  for (int i = 0; i < 10; ++i) {
    GameObject* g = db->InstantiateTemplate("props/Barrel.json", Vec3(float(i) * 0.85f - 3.8f, 0.f, 6.f), kIdentityQuat);
    if (Destructible* d = g ? g->GetComponent<Destructible>() : nullptr) chain.push_back(d);
  }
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
    spawned.push_back(c);
  }
  engine.RunFrames(30, dt);  // set-up, first destinations

  std::vector<double> ms, cpu;
  for (int f = 0; f < 60 * 5; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuMs();
    if (f == 0) {
      // Everything goes off inside one frame, as one missile's blast and a chain would.
      for (Destructible* d : chain) {
        d->Destruct(true, d->transform()->position() + Vec3(0.f, 0.5f, -0.4f), Vec3(0.f, 0.f, 1.f), false);
        for (Rigidbody* rb : d->destroyedState->GetComponentsInChildren<Rigidbody>()) (void)rb, ++r.pieces;
      }
      for (VoxelColorCharacter* c : spawned)
        for (const Ref<BodyPart>& p : c->bodyParts())
          if (BodyPart* part = p.get(); part && !part->IsDestroyed()) {
            part->Hit(false);
            ++r.enemyParts;
          }
    }
    engine.Frame(dt);
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    cpu.push_back(ThreadCpuMs() - c0);
  }
  if (std::getenv("BENCH_TRACE"))
    for (size_t i = 0; i < ms.size(); ++i)
      if (ms[i] > 2.0) std::printf("  frame %zu: %.3f ms\n", i, ms[i]);
  r.frames = int(ms.size());
  r.wall = Summarise(ms);
  r.cpu = Summarise(cpu);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAllTypes();
  std::vector<std::string> enemies{"Grunt", "Grunt"};
  if (argc > 1) enemies.assign(argv + 1, argv + argc);
  const Result r = Run(enemies);
  std::printf("prop chain [10 barrels, %d pieces, %d enemy parts]: %d frames of 1/60 s: "
              "frame mean %.3f ms, p99 %.3f ms, max %.3f ms\n"
              "  thread CPU a frame: mean %.3f ms, p99 %.3f ms, max %.3f ms\n",
              r.pieces, r.enemyParts, r.frames, r.wall.mean, r.wall.p99, r.wall.max, r.cpu.mean, r.cpu.p99, r.cpu.max);
  return 0;
}
