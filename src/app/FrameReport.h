// The figures of a headless run, printed at exit with --stats: how many frames were
// simulated, how long the simulation of a frame took (mean, p50, p99, max), how long a
// drawn frame took to draw, the most physics bodies and loose voxels at once, and the
// process's peak memory. Times are the wall clock's: they say how the machine coped,
// and never feed back into the game.
#pragma once

#include <string>
#include <vector>

class FrameReport {
 public:
  // One frame: its simulation time, its drawing time (negative when nothing was drawn)
  // and the counts of that frame.
  void AddFrame(double simulationMs, double drawMs, int physicsBodies, int looseVoxels);
  // The lines printed at exit.
  std::string Text() const;
  int frames() const { return int(_simulation.size()); }

 private:
  std::vector<double> _simulation, _draw;
  int _peakBodies = 0;
  int _peakVoxels = 0;
};
