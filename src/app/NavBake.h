// The navigation meshes of the authored levels, built ahead and shipped with the
// assets, so that a level start only loads its surface (a Recast build takes tens of
// milliseconds, more than a frame).
//
// `chromashot bake-nav [DIR]` builds the surface of every level of the game config
// (its navigation data with its scenery's obstacles, as the level installs it) into
// DIR/navmesh/baked/<hash>.navtile and removes the files no level uses any more. The
// hash covers only what the surface is made from: the walkable boxes, the obstacles'
// footprints and the agent settings. A level whose budget, speeds or figures change
// keeps its file; one whose ground, dressing or agent settings change needs a new one,
// and validate says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AssetDatabase;
class NavMeshData;
struct AppOptions;

// Under the assets folder.
inline constexpr const char* kBakedNavFolder = "navmesh/baked";

struct LevelNavMesh {
  std::string file;            // the level template, as the game config names it
  NavMeshData* data = nullptr; // its surface's boxes and settings (not built)
  uint64_t hash = 0;           // the key of the tile built from them
};

// The surface of every level of `db`'s game config that has one, in config order. The
// entries that do not load as a level template are added to `refused` when given.
std::vector<LevelNavMesh> LevelNavMeshes(AssetDatabase& db, std::vector<std::string>* refused = nullptr);

// Part of validate: every level's surface has a sound baked tile of its current hash,
// and every baked tile belongs to a level. One line a problem, each naming the file and
// the command that mends it.
void CheckBakedNavMeshes(AssetDatabase& db, std::vector<std::string>& out);

// `chromashot bake-nav [DIR]`: 0 when every level's surface is baked, 1 when one could
// not be built or written, 2 when DIR is not a folder. Prints a line a level.
int RunBakeNav(const AppOptions& options);
