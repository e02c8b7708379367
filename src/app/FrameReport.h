// The frame report of a run with --stats, printed at exit by every runner (headless, a
// window, the browser page): how many frames were simulated, how long the simulation
// of a frame took (wall clock and this thread's CPU time: mean, p50, p99, max), how
// long a drawn frame took to draw (up to the driver having finished it; wall clock and
// this thread's CPU time), the draw
// calls, triangles and overdraw of a drawn frame, the most physics bodies and loose
// voxels at once, and the process's peak memory. Times say how the machine coped and
// never feed back into the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one frame cost.
struct FrameSample {
  double simulationMs = 0.0;      // the frame less its drawing, wall clock
  double simulationCpuMs = -1.0;  // the same in this thread's CPU time; negative: unknown
  double drawMs = -1.0;           // the drawing, to its end; negative: not drawn
  // The drawing in this thread's CPU time (negative: unknown): with a software
  // rasteriser on the calling thread (llvmpipe with LP_NUM_THREADS=0) every pixel's
  // cost, whatever else the machine runs.
  double drawCpuMs = -1.0;
  int drawCalls = 0;
  int64_t triangles = 0;
  double overdraw = -1.0;  // fragments written / pixels of the target; negative: not counted
  int physicsBodies = 0;
  int looseVoxels = 0;
};

class FrameReport {
 public:
  void Add(const FrameSample& frame);
  // The lines printed at exit. `headless` adds, when nothing was drawn, how to draw.
  std::string Text(bool headless = false) const;
  int frames() const { return int(_simulation.size()); }
  int drawnFrames() const { return int(_draw.size()); }

 private:
  std::vector<double> _simulation, _cpu, _draw, _drawCpu, _drawCalls, _triangles, _overdraw;
  int _slowestFrame = -1;  // by CPU time when known, else by wall clock
  double _slowest = -1.0;
  int _peakBodies = 0;
  int _peakVoxels = 0;
};

// This thread's CPU time in milliseconds, or a negative number where the platform
// cannot tell.
double ThreadCpuMs();
