// The navigation surface as game code sees it: install and remove data sets, and ask
// where the surface is. Everything here goes to the engine's NavigationSystem; with
// no system added the calls answer "nothing" (no surface).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

class NavMeshData;

// The handle of one installed data set. Zero is "none".
struct NavMeshDataInstance {
  uint32_t id = 0;
  // True while the data set is installed.
  bool valid() const;
  void Remove();
  bool operator==(const NavMeshDataInstance&) const = default;
};

struct NavMeshHit {
  Vec3 position{0.f};
  float distance = 0.f;
  bool hit = false;
  Vec3 normal{0.f};  // Raycast: the wall's normal at the hit
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  float Length() const;
};

namespace NavMesh {
// Installs built data (building it first if needed). Several sets may be installed at
// once; agents walk on all of them. An empty handle (message logged) when the data
// cannot be built or the system is full.
NavMeshDataInstance AddNavMeshData(NavMeshData* data);
// Removes one set; agents standing on it go off the mesh. False for an unknown handle.
bool RemoveNavMeshData(NavMeshDataInstance instance);
void RemoveAllNavMeshData();
int installedCount();

// The nearest point of the surface within `maxDistance` of `position`.
bool SamplePosition(const Vec3& position, NavMeshHit& hit, float maxDistance);
// The corners of the shortest path from `from` to `to` (both snapped to the surface
// within a few units). Partial when `to` cannot be reached: it then ends at the
// reachable point nearest to `to`. False when no path starts.
bool CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path);
// Walks the surface in a straight line from `from` towards `to`; true when a wall is
// hit before `to` (hit.position is then where).
bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit);
}  // namespace NavMesh
