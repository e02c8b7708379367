// The "Showcase" scene: a small viewer of what the renderer draws, built in code. A
// lit ground under fog and sky, coloured boxes (one red, one outlined), a burst of
// loose voxel cubes falling onto the ground and drawn instanced, an object circling
// with a trail behind it, text in the world and on the screen, vector shapes, a
// sprite and sparkles.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class Engine;
class Material;
class Mesh;

struct ShowcaseOptions {
  int voxelCount = 2000;
};

// Registers "Showcase" with the engine; the app calls it at start-up.
void RegisterShowcaseScene(Engine& engine, ShowcaseOptions options = {});
// Builds the scene's objects in the current scene at once (tests and benchmarks).
void BuildShowcaseScene(const ShowcaseOptions& options = {});

// The voxel burst: loose cubes thrown up from a point that fall, bounce on the ground
// and settle, on the physics world's voxel debris when the engine has one (else on a
// simple motion of their own). No object per voxel; each frame the cubes are handed to
// the renderer in one instanced batch per material.
class ShowcaseVoxelBurst : public Behaviour {
  CS_OBJECT(ShowcaseVoxelBurst)

 public:
  int count = 2000;
  float voxelSize = 0.18f;
  float speed = 5.f;

  void Fields(FieldVisitor& v) override {
    Visit(v, "count", count);
    Visit(v, "voxelSize", voxelSize);
    Visit(v, "speed", speed);
  }
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;
  int materialCount() const { return int(_materials.size()); }
  const std::vector<Vec3>& positions() const { return _position; }

 private:
  std::vector<Vec3> _position, _velocity, _spinAxis;
  std::vector<float> _spin;
  std::vector<int> _material;
  std::vector<Ref<Material>> _materials;
  Ref<Mesh> _cube;
  uint32_t _group = 0;  // the debris group, when a physics world moves the voxels
  std::vector<Mat4> _matrices;  // reused every frame
};

// Moves its object round a circle at a steady speed (the trail's carrier).
class ShowcaseOrbit : public Behaviour {
  CS_OBJECT(ShowcaseOrbit)

 public:
  Vec3 centre{0.f, 2.f, 6.f};
  float radius = 3.f;
  float degreesPerSecond = 90.f;
  float angle = 0.f;

  void Fields(FieldVisitor& v) override {
    Visit(v, "centre", centre);
    Visit(v, "radius", radius);
    Visit(v, "degreesPerSecond", degreesPerSecond);
    Visit(v, "angle", angle);
  }
  void Update() override;
  Vec3 PositionAt(float degrees) const;
};
