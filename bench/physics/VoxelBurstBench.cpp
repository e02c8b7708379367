// How long a physics step takes while a burst of loose voxels flies out, lands and
// settles. A scene of ground and a few props; 3,000 cubes of 0.1 to 0.2 units packed
// in a 2 x 2 x 2 cluster are released 200 a step, each thrown outwards and up the way
// a destroyed body part throws its voxels; then 300 steps of 0.02 s are timed.
//
//   bench_voxel_burst [voxels] [steps] [runs]
//
// The burst is run `runs` times (5 by default), each in a fresh engine; the figures
// use, for every step, the median of its times over the runs, so that another
// program briefly taking the core does not decide the p99. The pooled p99 over every
// timed step is printed too. Prints the mean, median, p99 and worst step time and how
// many voxels sleep at the end. Build it Release without sanitizers; run it alone, on
// one core (taskset -c 2 ...).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <time.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelDebris.h"

namespace {
constexpr int kBatch = 200;  // voxels released per step, as a burst does
constexpr float kDt = 0.02f;

void AddBox(const char* name, const Vec3& position, const Vec3& size) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(position);
  g->AddComponent<BoxCollider>()->size = size;
}

// Time this thread spent on the core, in ms: unlike the wall clock it does not count
// the time another program held the core.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct RunResult {
  std::vector<double> ms, cpu;
  int simulated = 0, asleep = 0, low = 0, alive = 0;
};

RunResult RunBurst(int count, int steps) {
  RunResult out;
  Engine engine;
  PhysicsWorld* world = engine.AddSystem<PhysicsWorld>();
  AddBox("Ground", {0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f});
  AddBox("Crate", {3.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  AddBox("Wall", {0.f, 1.f, -4.f}, {6.f, 2.f, 0.5f});
  AddBox("Bench", {-3.f, 0.25f, 1.f}, {2.f, 0.5f, 0.8f});

  RandomGenerator rng(7);
  std::vector<Vec3> positions, halves;
  std::vector<Quat> rotations;
  std::vector<int> materials;
  for (int i = 0; i < count; ++i) {
    positions.push_back(Vec3(rng.Range(-1.f, 1.f), rng.Range(1.f, 3.f), rng.Range(-1.f, 1.f)));
    halves.push_back(Vec3(rng.Range(0.05f, 0.1f)));
    rotations.push_back(kIdentityQuat);
    materials.push_back(i % 4);
  }
  VoxelDebris& debris = world->debris();
  const VoxelDebris::GroupId group = debris.Spawn(positions, rotations, halves, materials);

  out.ms.reserve(size_t(steps));
  int released = 0;
  for (int s = 0; s < steps; ++s) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadMs();
    for (int k = 0; k < kBatch && released < count; ++k, ++released) {
      const Vec3 impulse = rng.OnUnitSphere() * rng.Range(2.5f, 3.5f) + Vec3(0.f, 5.5f, 0.f);
      debris.ReleaseVoxel(group, released, impulse);
    }
    world->FixedStep(kDt);
    const double c1 = ThreadMs();
    const auto t1 = std::chrono::steady_clock::now();
    out.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    out.cpu.push_back(c1 - c0);
  }
  out.simulated = debris.SimulatedCount();
  out.asleep = debris.SleepingCount();
  for (size_t i = 0; i < debris.Matrices().size(); ++i) {
    out.alive += debris.Alive()[i];
    out.low += debris.Alive()[i] && debris.Matrices()[i][3].y < 1.0f;
  }
  return out;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
  const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  std::vector<RunResult> results;
  for (int r = 0; r < runs; ++r) results.push_back(RunBurst(count, steps));

  std::vector<double> perStep(static_cast<size_t>(steps)), perStepCpu(static_cast<size_t>(steps)), pooled;
  for (int s = 0; s < steps; ++s) {
    std::vector<double> at, atCpu;
    for (const RunResult& r : results) {
      at.push_back(r.ms[size_t(s)]);
      atCpu.push_back(r.cpu[size_t(s)]);
      pooled.push_back(r.ms[size_t(s)]);
    }
    perStep[size_t(s)] = Percentile(at, 0.5);
    perStepCpu[size_t(s)] = Percentile(atCpu, 0.5);
  }
  double cpuSum = 0.0;
  for (double v : perStepCpu) cpuSum += v;
  double sum = 0.0;
  for (double v : perStep) sum += v;
  const size_t tenth = std::max<size_t>(1, perStep.size() / 10);
  double firstSum = 0.0, lastSum = 0.0;
  for (size_t i = 0; i < tenth; ++i) firstSum += perStep[i], lastSum += perStep[perStep.size() - 1 - i];

  const RunResult& last = results.back();
  std::printf("voxel burst: %d voxels, %d steps of %.3f s, released %d a step, %d runs\n", count, steps, kDt, kBatch,
              runs);
  std::printf("step time ms: mean %.3f  median %.3f  p99 %.3f  max %.3f  (pooled p99 %.3f)\n", sum / double(steps),
              Percentile(perStep, 0.5), Percentile(perStep, 0.99), Percentile(perStep, 1.0), Percentile(pooled, 0.99));
  std::printf("thread cpu ms: mean %.3f  p99 %.3f  max %.3f\n", cpuSum / double(steps), Percentile(perStepCpu, 0.99),
              Percentile(perStepCpu, 1.0));
  std::printf("first tenth mean %.3f ms, last tenth mean %.3f ms\n", firstSum / double(tenth), lastSum / double(tenth));
  std::printf("at the end: %d released, %d asleep, %d lying below 1.0, %d alive\n", last.simulated, last.asleep,
              last.low, last.alive);
  if (std::getenv("BENCH_TIMELINE"))
    for (size_t i = 0; i < perStep.size(); i += 10) std::printf("  step %3zu: %.3f ms\n", i, perStep[i]);
  return 0;
}
