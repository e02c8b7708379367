/*
 * Collects the cost of each frame in memory and turns it into the text of the statistics report.
 * Add appends a frame's figures to one list per measure and keeps running peaks; Text later passes
 * each list through Line, which has Summarise reduce it to mean, p50, p99 and max. Sorting waits
 * until then, so adding a frame stays cheap, but the lists grow for as long as the run lasts.
 */
#include "app/FrameReport.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>

namespace {
struct Summary {
  double mean = 0, p50 = 0, p99 = 0, max = 0;
};

// Takes its list by value because it sorts it; the caller's stays in frame order. An empty list
// gives all zeros.
Summary Summarise(std::vector<double> v) {
  Summary s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  // Nearest rank, without interpolation: for 100 samples p99 is int(0.99 * 99 + 0.5) = 98, the
  // second largest.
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

std::string Line(const char* what, const std::vector<double>& v, const char* format = "%.3f") {
  const Summary s = Summarise(v);
  char f[160], buf[256];
  // Formats twice: this pass turns %%s into %s and pastes in the number format, the next fills in
  // the values.
  std::snprintf(f, sizeof f, "stats: %%s: mean %s  p50 %s  p99 %s  max %s\n", format, format, format, format);
  std::snprintf(buf, sizeof buf, f, what, s.mean, s.p50, s.p99, s.max);
  return buf;
}
}  // namespace

double ThreadCpuMs() {
  timespec t{};
  // The clock counts the calling thread only, so two readings can be subtracted only if both come
  // from the same thread.
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return -1.0;
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void FrameReport::Add(const FrameSample& f) {
  const int index = int(_simulation.size());
  _simulation.push_back(f.simulationMs);
  if (f.simulationCpuMs >= 0.0) _cpu.push_back(f.simulationCpuMs);
  const double cost = f.simulationCpuMs >= 0.0 ? f.simulationCpuMs : f.simulationMs;
  // Strictly greater, so the earliest of equally slow frames is kept; starting from -1 lets a
  // frame of zero cost count.
  if (cost > _slowest) {
    _slowest = cost;
    _slowestFrame = index;
  }
  // Undrawn frames add nothing here, so they do not pull the drawing averages down.
  if (f.drawMs >= 0.0) {
    _draw.push_back(f.drawMs);
    if (f.drawCpuMs >= 0.0) _drawCpu.push_back(f.drawCpuMs);
    _drawCalls.push_back(double(f.drawCalls));
    _triangles.push_back(double(f.triangles));
    if (f.overdraw >= 0.0) _overdraw.push_back(f.overdraw);
  }
  _peakBodies = std::max(_peakBodies, f.physicsBodies);
  _peakVoxels = std::max(_peakVoxels, f.looseVoxels);
}

std::string FrameReport::Text(bool headless) const {
  std::string out;
  char buf[320];
  std::snprintf(buf, sizeof buf, "stats: %zu frames simulated\n", _simulation.size());
  out += buf;
  if (_cpu.empty() && _slowestFrame >= 0) {
    // Without a CPU clock (the browser build) the wall clock names the slowest frame.
    std::snprintf(buf, sizeof buf, "simulation ms a frame (slowest: frame %d)", _slowestFrame + 1);
    out += Line(buf, _simulation);
  } else {
    out += Line("simulation ms a frame", _simulation);
  }
  if (!_cpu.empty()) {
    std::snprintf(buf, sizeof buf, "simulation cpu ms a frame (slowest: frame %d)", _slowestFrame + 1);
    out += Line(buf, _cpu);
  }
  std::snprintf(buf, sizeof buf, "draw ms a drawn frame (%zu drawn)", _draw.size());
  out += Line(buf, _draw);
  if (!_draw.empty()) {
    if (!_drawCpu.empty()) out += Line("draw cpu ms a drawn frame (this thread)", _drawCpu);
    out += Line("draw calls a drawn frame", _drawCalls, "%.0f");
    out += Line("triangles a drawn frame", _triangles, "%.0f");
    if (!_overdraw.empty())
      out += Line("overdraw (fragments drawn / pixels) a drawn frame", _overdraw, "%.2f");
    else
      out += "stats: overdraw: not counted here (the graphics API cannot count fragments)\n";
  } else if (headless) {
    out += "stats: a headless run draws only the frames it captures; --draw-every-frame draws them all\n";
  }
  std::snprintf(buf, sizeof buf, "stats: peak physics bodies %d, peak loose voxels %d, peak memory %.1f MiB",
                _peakBodies, _peakVoxels, PeakMemoryMiB());
  out += buf;
  return out;
}
