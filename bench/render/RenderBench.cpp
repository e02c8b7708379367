// The Showcase scene rendered headless at 1280x720 with a burst of 2,000 and of 10,000
// loose voxels: draw calls per frame (the goal is under 100, whatever the voxel count)
// and the time of the render phase per frame, measured around the renderer's own
// step and including the wait for the GPU (llvmpipe here: the CPU does the drawing).
// At the end it prints each target as a ratio to a cleared frame of the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "app/demos/Showcase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

namespace {
// Each figure of this run, for the ratios printed at the end: the base frames' by
// level, the Showcase's by voxel count (with shadows).
std::map<int, double> g_baseMs, g_baseOverdraw, g_showcaseMs;

// Two systems around the renderer: the first notes the time, the second waits for the
// frame to finish (a one-pixel read-back) and adds up the time since.
struct RenderClock {
  std::chrono::steady_clock::time_point start;
  double totalSeconds = 0.0;
  int frames = 0;
};
class RenderStart : public EngineSystem {
 public:
  explicit RenderStart(RenderClock* c) : _c(c) {}
  void Render() override { _c->start = std::chrono::steady_clock::now(); }

 private:
  RenderClock* _c;
};
class RenderStop : public EngineSystem {
 public:
  RenderStop(RenderClock* c, RenderSystem* rs) : _c(c), _rs(rs) {}
  void Render() override {
    _rs->ReadPixel(0, 0);
    _c->totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - _c->start).count();
    _c->frames++;
  }

 private:
  RenderClock* _c;
  RenderSystem* _rs;
};

void BM_ShowcaseFrame(benchmark::State& state) {
  const int voxels = int(state.range(0));
  EngineSettings settings;
  settings.fixedDeltaTime = 1.f / 60.f;
  auto engine = std::make_unique<Engine>(settings);
  RenderClock clock;
  engine->AddSystem<PhysicsWorld>();  // the voxels fly on the debris, as in the game
  engine->AddSystem<RenderStart>(&clock);
  RenderSystem* rs = engine->AddSystem<RenderSystem>();
  engine->AddSystem<RenderStop>(&clock, rs);
  std::string why;
  if (!rs->InitHeadless(1280, 720, &why)) {
    state.SkipWithError(("no headless OpenGL context: " + why).c_str());
    return;
  }
  RegisterShowcaseScene(*engine, {voxels});
  engine->LoadSceneNow("Showcase");
  const bool shadows = state.range(1) != 0;
  if (Light* sun = FindObjectOfType<Light>()) sun->shadows = shadows;
  engine->RunFrames(10, 1.f / 60.f);  // the burst in the air, caches warm
  clock = {};
  for (auto _ : state) engine->Frame();
  const RenderStats& s = rs->stats();
  state.counters["voxels"] = voxels;
  state.counters["shadows"] = shadows;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = double(s.triangles);
  state.counters["render_ms"] = clock.frames ? 1000.0 * clock.totalSeconds / clock.frames : 0.0;
  if (shadows) g_showcaseMs[voxels] = clock.frames ? 1000.0 * clock.totalSeconds / clock.frames : 0.0;
  std::printf("showcase %d voxels, shadows %s: %d draw calls a frame (goal < 100), %lld triangles, render %.2f ms a frame\n", voxels, shadows ? "on" : "off",
              s.drawCalls, static_cast<long long>(s.triangles), clock.frames ? 1000.0 * clock.totalSeconds / clock.frames : 0.0);
}
BENCHMARK(BM_ShowcaseFrame)->ArgsProduct({{2000, 10000}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The fixed cost of a frame at 1280x720: a plain clear (-1), the sky alone (0), with a lit, fogged ground
// filling the lower half (1), and with the sun's shadow map on top, cast by a crate (2); and the sky alone
// drawn last, where nothing else is, as in a window and the browser (3). The goal: the
// frame of level 2 within 8 times the clear's. Run with LP_NUM_THREADS=0 on one core: llvmpipe then
// draws on the calling thread, and the CPU column counts all of its work.
void BM_BaseFrame(benchmark::State& state) {
  EngineSettings settings;
  settings.fixedDeltaTime = 1.f / 60.f;
  auto engine = std::make_unique<Engine>(settings);
  RenderClock clock;
  engine->AddSystem<RenderStart>(&clock);
  RenderSystem* rs = engine->AddSystem<RenderSystem>();
  engine->AddSystem<RenderStop>(&clock, rs);
  std::string why;
  if (!rs->InitHeadless(1280, 720, &why)) {
    state.SkipWithError(("no headless OpenGL context: " + why).c_str());
    return;
  }
  const int level = int(state.range(0));
  rs->SetSkyDrawnFirst(level != 3);
  RenderSettings::fog = true;
  GameObject* cam = GameObject::Create("Camera");
  // Level -1: a plain clear, no sky.
  cam->AddComponent<Camera>()->clearFlags = level < 0 ? CameraClearFlags::SolidColor : CameraClearFlags::Skybox;
  cam->transform()->SetPosition({0, 4, -9});
  cam->transform()->SetEulerAngles({12, 0, 0});
  if (level >= 1 && level <= 2) {
    auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    ground->mesh = Mesh::CreatePlane(600.f);
    ground->SetMaterial(0, Material::Create("Lit", {0.46f, 0.62f, 0.36f, 1.f}));
    ground->castShadows = false;
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadows = level >= 2;
    sun->transform()->SetEulerAngles({50, -35, 0});
  }
  if (level == 2) {
    auto* crate = GameObject::Create("Crate")->AddComponent<MeshRenderer>();
    crate->mesh = Mesh::CreateCube();
    crate->SetMaterial(0, Material::Create("Lit", {0.7f, 0.5f, 0.3f, 1.f}));
    crate->transform()->SetPosition({1.5f, 1.f, 2.f});
    crate->transform()->SetLocalScale(Vec3(2.f));
  }
  rs->SetCountingFragments(true);
  engine->RunFrames(3, 1.f / 60.f);
  clock = {};
  for (auto _ : state) engine->Frame();
  const double ms = clock.frames ? 1000.0 * clock.totalSeconds / clock.frames : 0.0;
  state.counters["render_ms"] = ms;
  state.counters["overdraw"] = rs->overdraw();
  g_baseMs[level] = ms;
  g_baseOverdraw[level] = rs->overdraw();
  std::printf("base frame, level %d: render %.2f ms a frame, overdraw %.2f\n", level, ms, rs->overdraw());
}
BENCHMARK(BM_BaseFrame)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
// Each target as a ratio to its baseline measured in this run (a plain cleared frame),
// so that a regression shows whatever the machine and its load.
void PrintTargets() {
  if (!g_baseMs.count(-1) || g_baseMs[-1] <= 0.0) return;
  const double clear = g_baseMs[-1];
  std::printf("\ntargets, against a cleared frame of %.2f ms in this run:\n", clear);
  auto ratio = [&](const char* what, int level, double target) {
    if (!g_baseMs.count(level)) return;
    const double r = g_baseMs[level] / clear;
    std::printf("  %-44s %6.2f ms = %5.2fx a cleared frame (target <= %.1fx: %s), overdraw %.2f\n", what,
                g_baseMs[level], r, target, r <= target ? "met" : "NOT met", g_baseOverdraw[level]);
  };
  ratio("sky pass (the sky alone)", 0, 1.5);
  ratio("sky and a lit, fogged ground", 1, 4.0);
  ratio("base frame: sky, lit ground and shadows", 2, 4.0);
  if (g_baseMs.count(3))
    std::printf("  %-44s %6.2f ms = %5.2fx a cleared frame (the sky of a window and the browser)\n",
                "sky pass drawn last, where nothing else is", g_baseMs[3], g_baseMs[3] / clear);
  for (const auto& [voxels, ms] : g_showcaseMs)
    std::printf("  showcase, %5d voxels, shadows             %6.2f ms = %5.2fx a cleared frame (target <= 16.7 ms: %s)\n",
                voxels, ms, ms / clear, ms <= 16.7 ? "met" : "NOT met");
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTargets();
  return 0;
}
