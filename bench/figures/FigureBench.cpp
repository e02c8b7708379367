// Two figures: the time to build every authored figure (arrays and prototype tree,
// no cache), and the per-frame animation cost of 30 animated figures.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "characters/Register.h"
#include "figures/FigureBuilder.h"
#include "figures/Register.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/Register.h"
#include "platform/render/Register.h"

namespace {
// Both benchmarks call this before loading anything. Google Benchmark may enter a benchmark
// function several times while it settles the iteration count, so these registrations can repeat
// within one process.
void RegisterAll() {
  RegisterAnimTypes();
  RegisterFigureTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterCharacterTypes();
}

// Files that do not load as a FigureDescription are left out, so the result can be shorter than
// the folder listing.
std::vector<FigureDescription*> LoadFigures(AssetDatabase& db) {
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(db.root() + "/figures"))
    if (e.path().extension() == ".json") files.push_back("figures/" + e.path().filename().string());
  // Directory order is unspecified; sorting gives each index the same figure on every run.
  std::sort(files.begin(), files.end());
  std::vector<FigureDescription*> out;
  for (const std::string& f : files)
    if (auto* d = db.Load<FigureDescription>(f)) out.push_back(d);
  return out;
}

void BM_BuildEveryFigure(benchmark::State& state) {
  RegisterAll();
  Engine engine;
  auto* db = engine.AddSystem<AssetDatabase>();
  const std::vector<FigureDescription*> figures = LoadFigures(*db);
  size_t voxels = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the voxels of one full build, not a total that
    // grows with the iterations.
    voxels = 0;
    for (FigureDescription* f : figures) {
      FigureData d = FigureBuilder::Build(*f);
      for (const FigurePart& p : d.parts) voxels += p.voxels.size();
      GameObject* proto = FigureBuilder::CreatePrototype(d);
      benchmark::DoNotOptimize(proto);
      // Teardown stays off the clock, yet happens per figure so that prototypes do not pile up.
      state.PauseTiming();
      DestroyImmediate(proto);
      state.ResumeTiming();
    }
  }
  state.counters["figures"] = double(figures.size());
  state.counters["voxels"] = double(voxels);
}
BENCHMARK(BM_BuildEveryFigure)->Unit(benchmark::kMillisecond);

void BM_Animate30Figures(benchmark::State& state) {
  RegisterAll();
  Engine engine{EngineSettings{0, 1.f / 60.f}};
  auto* db = engine.AddSystem<AssetDatabase>();
  engine.AddSystem<AnimationSystem>();
  const std::vector<FigureDescription*> figures = LoadFigures(*db);
  auto* enemy = db->Load<AnimatorStateMachine>("animations/Enemy.json");
  for (int i = 0; i < 30; ++i) {
    // Figures are dealt out in turn, so the list must not be empty: the index is taken modulo its
    // size.
    GameObject* proto = FigureBuilder::GetPrototype(*figures[size_t(i) % figures.size()]);
    // Six to a row, 2 units apart: i = 13 stands at x = 2, z = 4.
    GameObject* fig = Instantiate(proto, Vec3(float(i % 6) * 2.f, 0.f, float(i / 6) * 2.f), kIdentityQuat);
    Animator* a = fig->GetComponent<Animator>();
    a->controller = enemy;
    // A mix of walking, running and standing figures, some blending at any moment.
    a->SetFloat("Offset", float(i) / 30.f);
    // Cycles through 0, 2 and 4, ten figures each.
    a->SetFloat("Speed", float(i % 3) * 2.f);
  }
  // Half a simulated second runs untimed, keeping first-frame work out of the measurement.
  engine.RunFrames(30, 1.f / 60.f);
  for (auto _ : state) engine.Frame();
  // The reported time covers all 30 figures together.
  state.counters["figures"] = 30;
}
BENCHMARK(BM_Animate30Figures)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
