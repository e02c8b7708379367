// The renderer: draws every enabled camera in depth order in the Render phase of the
// frame, into the current target (a window's back buffer or an offscreen frame buffer),
// and reads the result back for screenshots.
//
// Without a graphics context (pure logic tests, a headless run without screenshots) the
// system and all render components still work as data; drawing is skipped.
//
//   RenderSystem* rs = engine.AddSystem<RenderSystem>();
//   rs->InitHeadless(1280, 720);          // EGL surfaceless context, offscreen target
//   // or rs->InitWithCurrentContext(w, h) after the app made its window's context current
//   engine.Frame(dt);
//   rs->Screenshot("shot.png");
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class Mesh;
class Material;
class Camera;

struct RenderStats {
  int drawCalls = 0;
  int64_t triangles = 0;
  int64_t instances = 0;  // instanced copies drawn
  // Vertices shaded for them: each copy's vertex count (a cube drawn corner by corner
  // has 8), every pass.
  int64_t instanceVertices = 0;
  int cameras = 0;
  int culled = 0;  // mesh renderers left out of a pass: wholly outside its view
  // Wall-clock time the render phase took on this thread (the driver may still be
  // drawing: a read-back waits for it), and this thread's CPU time in it (negative
  // where the platform cannot tell).
  double seconds = 0.0;
  double cpuSeconds = -1.0;
};

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  // Creates a headless OpenGL 3.3 core context (EGL, surfaceless Mesa or a device
  // platform) and an offscreen target of width x height pixels; sets Screen's size.
  // False, with the reason in `error` and the log, when no context can be made.
  bool InitHeadless(int width, int height, std::string* error = nullptr);
  // Uses the OpenGL context the caller made current on this thread (an SDL window's)
  // and draws into its default frame buffer; sets Screen's size.
  bool InitWithCurrentContext(int width, int height, std::string* error = nullptr);
  // Drops every graphics resource and the context (when it was ours).
  void Shutdown();
  bool hasDevice() const;
  // A new size for the target (a window resize); sets Screen's size.
  void Resize(int width, int height);
  int width() const;
  int height() const;
  // "OpenGL 4.5 (Core Profile) Mesa ..." or "" without a device.
  std::string deviceDescription() const;

  // Draws `count` copies of a mesh with one material, each with its own matrix and
  // colour (multiplied with the material's), in this frame's render: one draw call per
  // (mesh, material) pair queued, whatever the count. The data is copied; the queue
  // is emptied after each render.
  void DrawInstanced(const Mesh* mesh, const Material* material, const Mat4* matrices, const Color* colors,
                     size_t count);

  // Loose voxels from parallel arrays (as the debris simulation keeps them): voxel i
  // is drawn with materials[materialIds[i]] and skipped when alive[i] is 0 (alive may
  // be empty: all shown). One draw call per material used. Ids outside `materials`
  // fall back to materials[0].
  void DrawInstancedByMaterial(const Mesh* mesh, std::span<Material* const> materials, std::span<const Mat4> matrices,
                               std::span<const int> materialIds, std::span<const uint8_t> alive = {});

  void Render() override;
  // Run-time meshes and textures are freed at scene loads (Engine::AdoptAsset): their
  // buffers go with them.
  void OnSceneUnloaded() override;
  // Meshes and textures that have buffers on the device (tests and the long runs).
  size_t gpuResourceCount() const;
  // With drawing off a frame draws nothing and only drops its queued instance batches;
  // headless runs draw just the frames they capture.
  void SetDrawing(bool on) { _drawing = on; }
  bool drawing() const { return _drawing; }

  // Reads the target back. Pixels are RGBA, rows bottom-up; (0, 0) is the bottom-left.
  std::vector<uint8_t> ReadPixels() const;
  Color ReadPixel(int x, int y) const;
  // Writes the last rendered frame as a PNG (top row first, as image viewers expect).
  // False, with a logged message naming the path, on failure.
  bool Screenshot(const std::string& path) const;

  // Counts of the last render.
  const RenderStats& stats() const { return _stats; }
  // Waits until the driver has finished drawing what it was given: the frame report
  // times a drawn frame to its end.
  void WaitForDrawing();
  // On our own offscreen target on the desktop a camera's gradient sky is drawn first,
  // over its whole viewport, into the colour alone (no depth buffer bound, no depth
  // test): llvmpipe then fills it on its 8-bit path at about the cost of a clear. Off,
  // or in a window, it is drawn after the opaque things where they left the far depth,
  // leaving out what a floor hides. The two look the same.
  void SetSkyDrawnFirst(bool on);
  // Counts the fragments the frame writes (one occlusion query a frame), for the
  // overdraw of the frame report. Off by default; not every graphics API can (WebGL 2
  // cannot).
  void SetCountingFragments(bool on) { _countFragments = on; }
  // Fragments written by the last drawn frame divided by the target's pixels: 1 when
  // every pixel was written once. Negative when not counted. Waits for the frame.
  double overdraw() const;

  struct Impl;

 private:
  void DrawFrame();
  std::unique_ptr<Impl> _impl;
  RenderStats _stats;
  bool _drawing = true;
  bool _countFragments = false;
  bool _counted = false;  // the last drawn frame ran the query
};
