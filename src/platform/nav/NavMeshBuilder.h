// Private to the nav module: the Recast build of one Detour tile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/NavMeshBuildInput.h"

namespace NavMeshBuilder {
// Checks the input and settings, then voxelises, carves, partitions and triangulates
// them into Detour tile bytes. False with `error` saying what was wrong.
bool BuildTile(const NavMeshBuildInput& input, const NavBuildSettings& settings, std::vector<uint8_t>& tile,
               std::string& error);
}  // namespace NavMeshBuilder
