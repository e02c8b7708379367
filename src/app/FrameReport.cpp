#include "app/FrameReport.h"

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {
struct Summary {
  double mean = 0, p50 = 0, p99 = 0, max = 0;
};

Summary Summarise(std::vector<double> v) {
  Summary s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  auto at = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))]; };
  s.mean = sum / double(v.size());
  s.p50 = at(0.5);
  s.p99 = at(0.99);
  s.max = v.back();
  return s;
}

// The most resident memory the process has held, in MiB (Linux counts it in KiB).
double PeakMemoryMiB() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0.0;
  return double(u.ru_maxrss) / 1024.0;
}
}  // namespace

void FrameReport::AddFrame(double simulationMs, double drawMs, int physicsBodies, int looseVoxels) {
  _simulation.push_back(simulationMs);
  if (drawMs >= 0.0) _draw.push_back(drawMs);
  _peakBodies = std::max(_peakBodies, physicsBodies);
  _peakVoxels = std::max(_peakVoxels, looseVoxels);
}

std::string FrameReport::Text() const {
  const Summary sim = Summarise(_simulation);
  const Summary draw = Summarise(_draw);
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "stats: %zu frames simulated\n"
                "stats: simulation ms a frame: mean %.3f  p50 %.3f  p99 %.3f  max %.3f\n"
                "stats: draw ms a drawn frame (%zu drawn): mean %.3f  p50 %.3f  p99 %.3f  max %.3f\n"
                "stats: peak physics bodies %d, peak loose voxels %d, peak memory %.1f MiB",
                _simulation.size(), sim.mean, sim.p50, sim.p99, sim.max, _draw.size(), draw.mean, draw.p50, draw.p99,
                draw.max, _peakBodies, _peakVoxels, PeakMemoryMiB());
  return buf;
}
