// Private to the nav module: the Detour objects behind NavigationSystem and the steps
// the agents, the flocking crowd and the NavMesh queries share.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <vector>

#include "platform/nav/NavigationSystem.h"

class NavMeshData;
struct NavMeshDataInstance;

struct NavigationSystem::Impl {
  explicit Impl(const NavigationSettings& s);
  ~Impl();

  NavigationSettings settings;
  dtNavMesh* nav = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;

  // Each installed data set is one tile of the shared surface. All tiles sit in grid
  // cell (0, 0) of one huge cell, each in its own layer, so sets may overlap freely.
  struct Installed {
    uint32_t id;
    dtTileRef tile;
    int layer;
  };
  std::vector<Installed> installed;
  uint32_t nextId = 1;

  std::vector<NavMeshAgent*> agents;  // enabled agents, in the order they were enabled
  std::vector<CrowdArea*> areas;      // enabled areas, same
  uint32_t flockSeeds = 0;            // flock members seeded so far
  bool warnedFull = false;

  // ---- data sets ----
  uint32_t Add(NavMeshData* data);
  bool Remove(uint32_t id);
  void RemoveAll();
  bool IsInstalled(uint32_t id) const;
  // After a data set went away: agents on it move to another set or off the surface.
  void RevalidateAgents();

  // ---- agents ----
  void Register(NavMeshAgent* a);
  void Unregister(NavMeshAgent* a);
  bool Place(NavMeshAgent* a, const Vec3& point);
  void Unplace(NavMeshAgent* a);
  void PushParams(NavMeshAgent* a);
  bool RequestMove(NavMeshAgent* a);
  float Remaining(const NavMeshAgent* a) const;
  const dtCrowdAgent* CrowdAgentOf(const NavMeshAgent* a) const;

  // ---- flocking ----
  void StepFlocks(float dt);
  void StepFlockMember(CrowdArea* area, CrowdAgent* me, const std::vector<CrowdAgent*>& members, float dt);

  // ---- queries ----
  dtPolyRef Nearest(const Vec3& p, const Vec3& halfExtents, Vec3& nearest) const;
};

inline const float* F(const Vec3& v) { return &v.x; }
inline Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }
