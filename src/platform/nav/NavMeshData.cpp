/*
 * Turns authored boxes or raw input into a Detour tile held by the asset, and copies the tile's
 * polygon count and bounds out for cheap access. Every build goes through Build, which asks
 * NavMeshCache for the tile and passes it to Adopt; EnsureBuilt and the two factories lead there.
 * Failures are logged with the asset's description and kept in _error.
 */
#include "platform/nav/NavMeshData.h"

#include <DetourNavMesh.h>

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshSource.h"

std::string NavMeshData::Describe() const {
  if (!assetPath.empty()) return "navigation data " + assetPath;
  return name.empty() ? std::string("navigation data (made in code)") : "navigation data '" + name + "'";
}

bool NavMeshData::EnsureBuilt() {
  // An existing tile wins even if boxes or settings have changed since; call Build to replace it.
  if (_tile) return true;
  if (boxes.empty()) {
    _error = "boxes: expected at least one walkable box";
    Log::Error(Describe() + ": " + _error);
    return false;
  }
  return Build(InputFromBoxes());
}

NavMeshBuildInput NavMeshData::InputFromBoxes() const {
  NavMeshBuildInput input;
  for (const NavMeshBox& b : boxes) input.AddBox(b);
  return input;
}

// Uses the same hash function as NavMeshCache::Get, so it equals hash() after a build from these
// boxes and settings.
uint64_t NavMeshData::InputHash() const { return NavMeshCache::HashInput(InputFromBoxes(), settings); }

bool NavMeshData::Build(const NavMeshBuildInput& input) {
  uint64_t hash = 0;
  std::string error;
  auto tile = NavMeshCache::Get(input, settings, hash, error);
  if (!tile) {
    // Drops the earlier tile, so isBuilt() does not report a surface that belongs to other input.
    _tile.reset();
    _error = error;
    Log::Error(Describe() + ": " + error);
    return false;
  }
  return Adopt(std::move(tile), hash);
}

bool NavMeshData::Adopt(std::shared_ptr<const std::vector<uint8_t>> tile, uint64_t hash) {
  dtMeshHeader header;
  if (tile->size() < sizeof(header)) {
    _error = "the built tile is too short";
    Log::Error(Describe() + ": " + _error);
    return false;
  }
  // Detour puts the header at the start of the tile. It is copied out before the move below
  // empties the pointer.
  std::memcpy(&header, tile->data(), sizeof(header));
  _tile = std::move(tile);
  _hash = hash;
  _polygonCount = header.polyCount;
  _boundsMin = {header.bmin[0], header.bmin[1], header.bmin[2]};
  _boundsMax = {header.bmax[0], header.bmax[1], header.bmax[2]};
  _error.clear();
  return true;
}

NavMeshData* NavMeshData::Create(const NavMeshBuildInput& input, const NavBuildSettings& settings) {
  auto* data = Engine::Current().CreateAsset<NavMeshData>();
  data->settings = settings;
  // The boxes stay empty here, so InputHash() does not describe this surface; hash() does.
  return data->Build(input) ? data : nullptr;
}

std::vector<NavMeshBox> NavMeshData::CollectSources(const GameObject* root) {
  std::vector<NavMeshBox> out;
  if (!root) return out;
  for (NavMeshSource* s : root->GetComponentsInChildren<NavMeshSource>()) out.push_back(s->WorldBox());
  return out;
}

NavMeshData* NavMeshData::CreateFromSources(const GameObject* root, const NavBuildSettings& settings) {
  auto* data = Engine::Current().CreateAsset<NavMeshData>();
  data->name = root ? root->name : std::string();
  data->settings = settings;
  // A null root gives no boxes, so EnsureBuilt fails with its message about missing boxes.
  data->boxes = CollectSources(root);
  return data->EnsureBuilt() ? data : nullptr;
}
