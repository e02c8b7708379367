// How long authored data takes to load: parsing and building a template, copying it,
// and building a large generated template (per object).
#include <benchmark/benchmark.h>

#include <string>

#include "TestTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"

namespace {
const std::string kFixtures = std::string(CHROMASHOT_SOURCE_DIR) + "/tests/fixtures/data/good";

// `n` objects, each with a component whose fields name a sibling, an asset and a curve.
std::string WideTemplate(int n) {
  std::string s = R"({"name": "Root", "children": [)";
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    s += R"({"name": "o)" + std::to_string(i) + R"(", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
      "components": [{"type": "TestMover", "fields": {"speed": 2.5, "mode": "Run", "tint": [1, 0.5, 0],
        "target": {"ref": "o0"}, "color": {"asset": "colors/red.json"}, "falloff": [[0, 1], [1, 0]],
        "points": [{"ref": "o0"}, {"ref": ""}]}}]})";
  }
  return s + "]}";
}

// Types registered, the fixtures' layer names known, and refusals counted, not printed.
int g_refused = 0;
void Setup() {
  RegisterTestDataTypes();
  Log::SetSink([](LogLevel l, const std::string&) { g_refused += l == LogLevel::Error; });
  AssetDatabase(kFixtures, false).LoadLayers();
}

// Gun.json nests Barrel.json twice and refers to two colour assets.
void BM_LoadNestedTemplate(benchmark::State& state) {
  Engine engine;
  Setup();
  for (auto _ : state) {
    AssetDatabase db(kFixtures, false);
    if (!db.LoadTemplate("templates/Gun.json")) state.SkipWithError("Gun.json refused");
  }
}
BENCHMARK(BM_LoadNestedTemplate)->Unit(benchmark::kMicrosecond);

void BM_InstantiateNestedTemplate(benchmark::State& state) {
  Engine engine;
  Setup();
  AssetDatabase db(kFixtures, false);
  GameObject* proto = db.LoadTemplate("templates/Gun.json");
  if (!proto) state.SkipWithError("Gun.json refused");
  for (auto _ : state) {
    GameObject* copy = Instantiate(proto);
    DestroyImmediate(copy);
  }
}
BENCHMARK(BM_InstantiateNestedTemplate)->Unit(benchmark::kMicrosecond);

void BM_LoadWideTemplate(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::string text = WideTemplate(n);
  Engine engine;
  Setup();
  for (auto _ : state) {
    AssetDatabase db(kFixtures, false);
    db.SetFileReader([&](const std::string& path, std::string& out) {
      if (path == "wide.json") out = text;
      else if (path == "colors/red.json") out = R"({"type": "TestColor", "fields": {"color": [1, 0, 0]}})";
      else return false;
      return true;
    });
    GameObject* root = db.LoadTemplate("wide.json");
    if (!root) state.SkipWithError("wide template refused");
  }
  state.counters["objects"] = n;
  state.counters["us_per_object"] =
      benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadWideTemplate)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
