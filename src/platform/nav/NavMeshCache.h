// The cache behind NavMeshData: built tiles by a hash of their input and settings, in
// memory for the run and, when a folder is set, on disk across runs. A level that is
// reloaded (every restart reloads the scene) finds its surface here instead of
// rebuilding it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavMeshBuildInput.h"

namespace NavMeshCache {
struct Stats {
  int builds = 0;      // Recast builds run
  int memoryHits = 0;  // served from memory
  int diskHits = 0;    // served from the cache folder
};

// The cache key: input, settings and the build's format version.
uint64_t HashInput(const NavMeshBuildInput& input, const NavBuildSettings& settings);

// The built tile for the input: from memory, from disk, or built now. nullptr with
// `error` set when the input cannot make a surface.
std::shared_ptr<const std::vector<uint8_t>> Get(const NavMeshBuildInput& input, const NavBuildSettings& settings,
                                                uint64_t& hash, std::string& error);

// Where built tiles are also kept on disk ("" = memory only, the default).
void SetDirectory(const std::string& dir);
const std::string& directory();
// The file a hash is stored in (under the folder).
std::string PathFor(uint64_t hash);

// Drops the in-memory entries (files stay) and zeroes the statistics.
void Clear();
const Stats& stats();
}  // namespace NavMeshCache
