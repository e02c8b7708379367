#include <chrono>
#include <cstdio>

#include "app/FrameReport.h"
#include "app/Runners.h"
#include "app/Session.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/RenderSystem.h"

namespace {
double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Rigid bodies and voxels in the Bullet physics world, and loose voxels shown, this frame.
void Counts(int& bodies, int& voxels) {
  bodies = voxels = 0;
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return;
  const VoxelDebris& debris = world->debris();
  bodies = world->BodyCount() + debris.InBulletCount();
  for (uint8_t a : debris.Alive()) voxels += a;
}
}  // namespace

int RunHeadless(Session& s) {
  if (s.needsRendering()) {
    std::string error;
    if (!s.render()->InitHeadless(s.options().width, s.options().height, &error))
      return Fail(1, "chromashot: cannot render offscreen for --screenshot-at: " + error);
  }
  if (int rc = s.LoadStartScene(); rc >= 0) return rc;
  FrameReport report;
  const bool stats = s.options().stats;
  while (!s.ShouldStop()) {
    // Only the frames that are captured are drawn: llvmpipe takes tens of milliseconds
    // a frame, and nothing in the game depends on a frame having been drawn.
    const bool drawn = s.render() && s.render()->hasDevice() && s.NextFrameIsCaptured();
    if (s.render()) s.render()->SetDrawing(drawn);
    const auto start = std::chrono::steady_clock::now();
    s.engine().Frame();
    const double frameMs = MsSince(start);
    const auto captured = std::chrono::steady_clock::now();
    s.AfterFrame();
    if (stats) {
      // A drawn frame's drawing is the render phase plus the read-back of the picture,
      // which waits for the driver to finish it.
      const double renderMs = drawn ? s.render()->stats().seconds * 1e3 : 0.0;
      int bodies = 0, voxels = 0;
      Counts(bodies, voxels);
      report.AddFrame(frameMs - renderMs, drawn ? renderMs + MsSince(captured) : -1.0, bodies, voxels);
    }
  }
  const int rc = s.Finish();
  if (stats) std::printf("%s\n", report.Text().c_str());
  return rc;
}
