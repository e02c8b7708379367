// How long one frame's tween step takes with many transform tweens and delayed calls
// alive (the cost the frame pays in AfterUpdate).
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

static void BM_TweenStep(benchmark::State& state) {
  Engine engine;
  auto* tweens = engine.AddSystem<TweenSystem>();
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("t")->transform();
    // Endless loops so the population stays the same for every measured step.
    if (i % 4 == 0)
      Tween::PunchScale(t, Vec3(0.2f), 0.5f).SetLoops(-1);
    else if (i % 4 == 1)
      Tween::Rotate(t, {0.f, 180.f, 0.f}, 1.f).SetLoops(-1, LoopType::Yoyo);
    else
      Tween::MoveLocal(t, {float(i), 1.f, 0.f}, 2.f).SetEase(Ease::InOutBack).SetLoops(-1, LoopType::Yoyo);
    Tween::Delay(t, 1e6f, Clock::Unscaled, [] {});
  }
  for (auto _ : state) tweens->Step(1.f / 60.f, 1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * int64_t(n) * 2);
  state.counters["tweens"] = double(n) * 2;
}
BENCHMARK(BM_TweenStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
