// How long a physics step takes while a burst of loose voxels flies out, lands and
// settles, on the engine's debris and on plain Bullet set up as well as it goes. A
// scene of ground and a few props; cubes of 0.1 to 0.2 units packed in a 2 x 2 x 2
// cluster are released 200 a step, each thrown outwards and up the way a destroyed
// body part throws its voxels; then the steps of 0.02 s are timed.
//
//   bench_voxel_burst [voxels] [steps] [runs]   one size (3,000, 300, 5 by default)
//   bench_voxel_burst --sweep [steps]           1,000, 3,000, 10,000 and 30,000
//
// The plain-Bullet side plays exactly the same scenario (the same voxels, impulses and
// release order) in one btDiscreteDynamicsWorld with the usual tuning for debris:
// voxels pair with the scenery only (collision filter), rolling and spinning friction,
// damping, sleep thresholds and a short deactivation time. It is what the debris would
// cost without a world of its own, and it is run in the same process, back to back, so
// both sides see the same machine.
//
// Each side runs `runs` times, each in a fresh world; the figures use, for every step,
// the median of its times over the runs, so that another program briefly taking the
// core does not decide the p99. Prints the mean, median, p99 and worst step time (wall
// clock and the thread's own CPU time), the ratios engine / plain Bullet of the mean
// and p99, and how many voxels sleep and lie low at the end. Build it Release without
// sanitizers; run it on one core (taskset -c 2 nice ...).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelDebris.h"

extern btScalar gDeactivationTime;

namespace {
constexpr int kBatch = 200;  // voxels released per step, as a burst does
constexpr float kDt = 0.02f;
constexpr float kGravity = -9.81f;

// The scenery: a ground and three props (centre, full size).
struct Prop {
  const char* name;
  Vec3 position, size;
};
constexpr Prop kScenery[] = {{"Ground", {0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f}},
                             {"Crate", {3.f, 0.5f, 0.f}, {1.f, 1.f, 1.f}},
                             {"Wall", {0.f, 1.f, -4.f}, {6.f, 2.f, 0.5f}},
                             {"Bench", {-3.f, 0.25f, 1.f}, {2.f, 0.5f, 0.8f}}};

// The burst: where each voxel starts, its half size, and the impulse it is thrown with.
struct Burst {
  std::vector<Vec3> positions, halves, impulses;
  std::vector<int> materials;
};

Burst MakeBurst(int count) {
  Burst b;
  RandomGenerator rng(7);
  for (int i = 0; i < count; ++i) {
    b.positions.push_back(Vec3(rng.Range(-1.f, 1.f), rng.Range(1.f, 3.f), rng.Range(-1.f, 1.f)));
    b.halves.push_back(Vec3(rng.Range(0.05f, 0.1f)));
    b.materials.push_back(i % 4);
  }
  for (int i = 0; i < count; ++i)
    b.impulses.push_back(rng.OnUnitSphere() * rng.Range(2.5f, 3.5f) + Vec3(0.f, 5.5f, 0.f));
  return b;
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
  int asleep = 0, low = 0, alive = 0;
};

// One side of the comparison: releases voxels [from, to) and steps once; at the end
// says how its voxels lie.
struct Side {
  virtual ~Side() = default;
  virtual void Release(int from, int to) = 0;
  virtual void Step() = 0;
  virtual void Tally(RunResult& out) = 0;
};

RunResult Time(Side& side, int count, int steps) {
  RunResult out;
  out.ms.reserve(size_t(steps));
  int released = 0;
  for (int s = 0; s < steps; ++s) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadMs();
    const int to = std::min(count, released + kBatch);
    side.Release(released, to);
    released = to;
    side.Step();
    const double c1 = ThreadMs();
    const auto t1 = std::chrono::steady_clock::now();
    out.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    out.cpu.push_back(c1 - c0);
  }
  side.Tally(out);
  return out;
}

// ---- the engine's debris ----------------------------------------------------------

struct EngineSide final : Side {
  const Burst& burst;
  Engine engine;
  PhysicsWorld* world = engine.AddSystem<PhysicsWorld>();
  VoxelDebris::GroupId group = 0;

  explicit EngineSide(const Burst& b) : burst(b) {
    for (const Prop& p : kScenery) {
      GameObject* g = GameObject::Create(p.name);
      g->transform()->SetPosition(p.position);
      g->AddComponent<BoxCollider>()->size = p.size;
    }
    const Quat rotations[] = {kIdentityQuat};
    group = world->debris().Spawn(burst.positions, rotations, burst.halves, burst.materials);
  }
  void Release(int from, int to) override {
    for (int i = from; i < to; ++i) world->debris().ReleaseVoxel(group, i, burst.impulses[size_t(i)]);
  }
  void Step() override { world->FixedStep(kDt); }
  void Tally(RunResult& out) override {
    const VoxelDebris& d = world->debris();
    out.asleep = d.SleepingCount();
    for (size_t i = 0; i < d.Matrices().size(); ++i) {
      out.alive += d.Alive()[i];
      out.low += d.Alive()[i] && d.Matrices()[i][3].y < 1.0f;
    }
  }
};

// ---- plain Bullet, tuned for debris -----------------------------------------------

struct BulletSide final : Side {
  const Burst& burst;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;  // scenery first, then voxels
  size_t firstVoxel = 0;

  explicit BulletSide(const Burst& b) : burst(b) {
    world.setGravity(btVector3(0.f, kGravity, 0.f));
    world.getSolverInfo().m_numIterations = 4;
    for (const Prop& p : kScenery) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f));
      btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shapes.back().get());
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(p.position.x, p.position.y, p.position.z));
      info.m_friction = 0.6f;
      info.m_restitution = 0.1f;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    }
    firstVoxel = bodies.size();
  }
  ~BulletSide() override {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }

  void Release(int from, int to) override {
    for (int i = from; i < to; ++i) {
      const Vec3 h = burst.halves[size_t(i)];
      auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
      // As on the engine's side: Bullet's default margin would round a small cube.
      shape->setMargin(std::min(0.04f, 0.1f * std::min({h.x, h.y, h.z})));
      btVector3 inertia;
      shape->calculateLocalInertia(1.f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shape.get(), inertia);
      const Vec3 p = burst.positions[size_t(i)];
      info.m_startWorldTransform.setIdentity();
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      info.m_friction = 0.6f;
      info.m_restitution = 0.1f;
      info.m_rollingFriction = 0.05f;
      info.m_spinningFriction = 0.05f;
      info.m_linearDamping = 0.05f;
      info.m_angularDamping = 0.3f;
      info.m_linearSleepingThreshold = 0.35f;
      info.m_angularSleepingThreshold = 2.5f;
      auto body = std::make_unique<btRigidBody>(info);
      const Vec3 v = burst.impulses[size_t(i)];
      body->setLinearVelocity(btVector3(v.x, v.y, v.z));
      // Voxels meet the scenery only, never each other.
      world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::StaticFilter);
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
  }
  void Step() override { world.stepSimulation(kDt, 0, kDt); }
  void Tally(RunResult& out) override {
    for (size_t i = firstVoxel; i < bodies.size(); ++i) {
      const btRigidBody& b = *bodies[i];
      const float y = b.getWorldTransform().getOrigin().y();
      if (y < -200.f) continue;
      out.alive++;
      out.asleep += b.getActivationState() == ISLAND_SLEEPING;
      out.low += y < 1.0f;
    }
  }
};

// ---- figures ----------------------------------------------------------------------

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

struct Figures {
  std::vector<double> ms, cpu;  // every step's median over the runs
  double pooledP99 = 0.0;
  RunResult last;
  double Mean(const std::vector<double>& v) const {
    double sum = 0.0;
    for (double x : v) sum += x;
    return sum / double(v.size());
  }
};

Figures Measure(const std::function<std::unique_ptr<Side>()>& make, int count, int steps, int runs) {
  std::vector<RunResult> results;
  for (int r = 0; r < runs; ++r) {
    std::unique_ptr<Side> side = make();
    results.push_back(Time(*side, count, steps));
  }
  Figures f;
  std::vector<double> pooled;
  for (int s = 0; s < steps; ++s) {
    std::vector<double> at, atCpu;
    for (const RunResult& r : results) {
      at.push_back(r.ms[size_t(s)]);
      atCpu.push_back(r.cpu[size_t(s)]);
      pooled.push_back(r.ms[size_t(s)]);
    }
    f.ms.push_back(Percentile(at, 0.5));
    f.cpu.push_back(Percentile(atCpu, 0.5));
  }
  f.pooledP99 = Percentile(pooled, 0.99);
  f.last = results.back();
  return f;
}

void PrintSide(const char* name, const Figures& f) {
  const size_t tenth = std::max<size_t>(1, f.ms.size() / 10);
  double firstSum = 0.0, lastSum = 0.0;
  for (size_t i = 0; i < tenth; ++i) firstSum += f.ms[i], lastSum += f.ms[f.ms.size() - 1 - i];
  std::printf("%s step time ms: mean %.3f  median %.3f  p99 %.3f  max %.3f  (pooled p99 %.3f)\n", name, f.Mean(f.ms),
              Percentile(f.ms, 0.5), Percentile(f.ms, 0.99), Percentile(f.ms, 1.0), f.pooledP99);
  std::printf("%s thread cpu ms: mean %.3f  p99 %.3f  max %.3f\n", name, f.Mean(f.cpu), Percentile(f.cpu, 0.99),
              Percentile(f.cpu, 1.0));
  std::printf("%s first tenth mean %.3f ms, last tenth mean %.3f ms\n", name, firstSum / double(tenth),
              lastSum / double(tenth));
  std::printf("%s at the end: %d asleep, %d lying below 1.0, %d alive\n", name, f.last.asleep, f.last.low,
              f.last.alive);
}

// Both sides of one size; returns nothing, prints everything.
void Compare(int count, int steps, int runs, int rawRuns, bool detail) {
  const Burst burst = MakeBurst(count);
  const Figures ours = Measure([&] { return std::make_unique<EngineSide>(burst); }, count, steps, runs);
  const btScalar deactivation = gDeactivationTime;
  gDeactivationTime = 0.5f;  // Bullet's 2 s keeps settled debris awake for long
  const Figures raw = Measure([&] { return std::make_unique<BulletSide>(burst); }, count, steps, rawRuns);
  gDeactivationTime = deactivation;

  const double meanRatio = ours.Mean(ours.ms) / raw.Mean(raw.ms);
  const double p99Ratio = Percentile(ours.ms, 0.99) / Percentile(raw.ms, 0.99);
  const double cpuMeanRatio = ours.Mean(ours.cpu) / raw.Mean(raw.cpu);
  const double cpuP99Ratio = Percentile(ours.cpu, 0.99) / Percentile(raw.cpu, 0.99);
  if (detail) {
    std::printf("voxel burst: %d voxels, %d steps of %.3f s, released %d a step, %d runs (plain Bullet %d)\n", count,
                steps, kDt, kBatch, runs, rawRuns);
    PrintSide("engine", ours);
    PrintSide("bullet", raw);
    std::printf("engine / plain Bullet: mean %.3f, p99 %.3f (thread cpu: mean %.3f, p99 %.3f)\n", meanRatio, p99Ratio,
                cpuMeanRatio, cpuP99Ratio);
    if (std::getenv("BENCH_TIMELINE"))
      for (size_t i = 0; i < ours.ms.size(); i += 10)
        std::printf("  step %3zu: engine %.3f ms, bullet %.3f ms\n", i, ours.ms[i], raw.ms[i]);
  } else {
    std::printf("%6d | %8.3f %8.3f %7.3f | %8.3f %8.3f %7.3f | %6.3f %6.3f | %6d %6d | %6d %6d\n", count,
                ours.Mean(ours.cpu), Percentile(ours.cpu, 0.99), Percentile(ours.ms, 0.99), raw.Mean(raw.cpu),
                Percentile(raw.cpu, 0.99), Percentile(raw.ms, 0.99), cpuMeanRatio, cpuP99Ratio, ours.last.asleep,
                raw.last.asleep, ours.last.low, raw.last.low);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--sweep") == 0) {
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
    std::printf("voxel burst sweep: %d steps of %.3f s, released %d a step; engine 3 runs, plain Bullet 1 run;\n"
                "times in ms a step (cpu = the thread's own time, wall = the clock's); ratios engine / Bullet\n",
                steps, kDt, kBatch);
    std::printf("voxels | engine cpu mean  p99  wall p99 | bullet cpu mean  p99  wall p99 | mean  p99    | "
                "asleep (e, b) | below 1.0 (e, b)\n");
    for (int count : {1000, 3000, 10000, 30000}) {
      Compare(count, steps, 3, 1, false);
      std::fflush(stdout);
    }
    return 0;
  }
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
  const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  Compare(count, steps, runs, runs, true);
  return 0;
}
