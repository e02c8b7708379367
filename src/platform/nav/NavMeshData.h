// Built navigation data: one Detour tile made by Recast from level geometry. An asset,
// authored as a list of boxes plus build settings, or made in code from a source
// subtree or raw triangles. Building goes through NavMeshCache, so identical input is
// built once per run (and, with a cache folder, once per machine).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/nav/NavMeshBuildInput.h"

class GameObject;

class NavMeshData final : public Asset {
  CS_OBJECT(NavMeshData)

 public:
  NavBuildSettings settings;
  std::vector<NavMeshBox> boxes;  // the authored description; built on first use

  void Fields(FieldVisitor& v) override {
    Visit(v, "settings", settings);
    Visit(v, "boxes", boxes);
  }
  void OnAfterDeserialize() override { _tile.reset(); }

  // Builds from `boxes` and `settings` unless already built. False (with a logged
  // message naming the asset) when the input cannot make a surface.
  bool EnsureBuilt();
  // The build input `boxes` make, and its cache key with `settings`, without building:
  // the name of the tile a bake made ahead for this surface.
  NavMeshBuildInput InputFromBoxes() const;
  uint64_t InputHash() const;
  // Builds from raw input with `settings`, replacing what was built before.
  bool Build(const NavMeshBuildInput& input);

  // A new run-time asset built from input; nullptr (message logged) on failure.
  static NavMeshData* Create(const NavMeshBuildInput& input, const NavBuildSettings& settings = {});
  // Collects the active NavMeshSource boxes under `root` (itself included) in world
  // space into a new asset and builds it; nullptr (message logged) on failure.
  static NavMeshData* CreateFromSources(const GameObject* root, const NavBuildSettings& settings = {});
  // The NavMeshSource boxes under `root`, world space.
  static std::vector<NavMeshBox> CollectSources(const GameObject* root);

  bool isBuilt() const { return _tile != nullptr; }
  // Hash of the input and settings the data was built from (the cache key).
  uint64_t hash() const { return _hash; }
  int polygonCount() const { return _polygonCount; }
  Vec3 boundsMin() const { return _boundsMin; }
  Vec3 boundsMax() const { return _boundsMax; }
  // The reason of the last failed build; empty after a success.
  const std::string& lastError() const { return _error; }

  // The Detour tile bytes (shared with the cache). For the navigation system.
  std::shared_ptr<const std::vector<uint8_t>> tileData() const { return _tile; }

 private:
  bool Adopt(std::shared_ptr<const std::vector<uint8_t>> tile, uint64_t hash);
  std::string Describe() const;

  std::shared_ptr<const std::vector<uint8_t>> _tile;
  uint64_t _hash = 0;
  int _polygonCount = 0;
  Vec3 _boundsMin{0.f}, _boundsMax{0.f};
  std::string _error;
};
