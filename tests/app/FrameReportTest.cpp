// The frame report names the slowest simulation frame: by CPU time where the platform
// has a thread clock, by the wall clock where it has none (the browser build), so the
// frame to look at is known on both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameReport.h"

TEST(FrameReport, NamesTheSlowestFrameByCpuTimeOrElseByWallClock) {
  struct Case {
    const char* what;
    std::vector<FrameSample> frames;
    const char* named;   // the line that names the slowest frame
    const char* absent;  // a line that must not be there
  };
  auto frame = [](double wall, double cpu) {
    FrameSample f;
    f.simulationMs = wall;
    f.simulationCpuMs = cpu;
    return f;
  };
  const Case cases[] = {
      {"no CPU clock: the wall clock's slowest (the third)",
       {frame(1.0, -1), frame(2.0, -1), frame(9.0, -1), frame(3.0, -1)},
       "stats: simulation ms a frame (slowest: frame 3): mean 3.750  p50 3.000  p99 9.000  max 9.000",
       "simulation cpu ms"},
      // The second frame waited longest (another process had the core) but the fourth
      // did the most work: the CPU time names it.
      {"a CPU clock: the CPU time's slowest (the fourth)",
       {frame(1.0, 0.9), frame(12.0, 1.0), frame(2.0, 1.5), frame(5.0, 4.0)},
       "stats: simulation cpu ms a frame (slowest: frame 4): mean 1.850",
       "simulation ms a frame (slowest"},
  };
  for (const Case& c : cases) {
    FrameReport report;
    for (const FrameSample& f : c.frames) report.Add(f);
    const std::string text = report.Text();
    EXPECT_NE(text.find(c.named), std::string::npos) << c.what << "\n" << text;
    EXPECT_EQ(text.find(c.absent), std::string::npos) << c.what << "\n" << text;
  }
}
