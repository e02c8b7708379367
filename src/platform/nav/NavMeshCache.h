// The cache behind NavMeshData: built tiles by a hash of their input and settings, in
// memory for the run, baked into the assets ahead of time (read only), and, when a
// folder is set, on disk across runs. A level that is reloaded (every restart reloads
// the scene) finds its surface here instead of rebuilding it; a level whose surface
// was baked never builds it at all.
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
  int bakedHits = 0;   // served from the baked folder
};

// The cache key: input, settings and the build's format version. Coordinates are
// taken to a millimetre grid first, so the last bit of a rotated corner (which another
// compiler's or C library's sine may round the other way) does not change the key;
// Recast's cells are hundreds of times coarser.
uint64_t HashInput(const NavMeshBuildInput& input, const NavBuildSettings& settings);

// The built tile for the input: from memory, the baked folder, the cache folder, or
// built now. nullptr with `error` set when the input cannot make a surface.
std::shared_ptr<const std::vector<uint8_t>> Get(const NavMeshBuildInput& input, const NavBuildSettings& settings,
                                                uint64_t& hash, std::string& error);

// Where built tiles are also kept on disk ("" = memory only, the default).
void SetDirectory(const std::string& dir);
const std::string& directory();
// The file a hash is stored in (under the folder).
std::string PathFor(uint64_t hash);

// Where tiles baked ahead ship ("" = none, the default): files named
// "<hash>.navtile" like the cache folder's, never written by a run. A missing file is
// built as usual; a damaged one is reported and built.
void SetBakedDirectory(const std::string& dir);
const std::string& bakedDirectory();
// "<hash>.navtile": the name of a tile's file in either folder.
std::string FileName(uint64_t hash);

// A tile file of either folder: false, with what is wrong in `problem` ("" when the
// file is simply absent), unless it holds a sound tile of this build for `hash`.
bool ReadTile(const std::string& path, uint64_t hash, std::vector<uint8_t>& out, std::string& problem);
// Writes a tile file atomically (temporary file, flushed, renamed). False, with the
// reason in `error`, when it cannot.
bool WriteTile(const std::string& path, uint64_t hash, const std::vector<uint8_t>& data, std::string& error);
// Builds the tile with Recast, whatever the cache holds (the bake command). False with
// `error` set when the input cannot make a surface.
bool BuildNow(const NavMeshBuildInput& input, const NavBuildSettings& settings, std::vector<uint8_t>& out,
              std::string& error);

// Drops the in-memory entries (files stay) and zeroes the statistics.
void Clear();
const Stats& stats();
}  // namespace NavMeshCache
