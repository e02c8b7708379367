/*
 * Answers game code by passing each call to the NavigationSystem's implementation, fetched afresh
 * through Nav, and turns a missing system into an empty result. Path and ray queries first snap
 * their start to a polygon with Nearest, because Detour's searches begin from a polygon and not
 * from a bare point. The query results are cleared on entry, so a failed call leaves no values
 * from an earlier one.
 */
#include "platform/nav/NavMesh.h"

#include <cfloat>

#include "platform/core/Log.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationImpl.h"

namespace {
constexpr int kMaxPathPolys = 256;

// A null op asks quietly, for callers to whom having no system is an ordinary answer. The
// operations share one flag, so only the first that finds no system is named in the log.
NavigationSystem::Impl* Nav(const char* op) {
  NavigationSystem* s = NavigationSystem::Get();
  if (!s && op) {
    static bool warned = false;
    if (!warned) Log::Warning(std::string("NavMesh.") + op + ": the engine has no NavigationSystem");
    warned = true;
  }
  return s ? &s->impl() : nullptr;
}
}  // namespace

float NavMeshPath::Length() const {
  float len = 0.f;
  for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
  return len;
}

bool NavMeshDataInstance::valid() const {
  NavigationSystem::Impl* m = Nav(nullptr);
  return m && m->IsInstalled(id);
}

void NavMeshDataInstance::Remove() {
  NavMesh::RemoveNavMeshData(*this);
  id = 0;
}

NavMeshDataInstance NavMesh::AddNavMeshData(NavMeshData* data) {
  NavigationSystem::Impl* m = Nav("AddNavMeshData");
  return m ? NavMeshDataInstance{m->Add(data)} : NavMeshDataInstance{};
}

bool NavMesh::RemoveNavMeshData(NavMeshDataInstance instance) {
  NavigationSystem::Impl* m = Nav("RemoveNavMeshData");
  return m && m->Remove(instance.id);
}

void NavMesh::RemoveAllNavMeshData() {
  if (NavigationSystem::Impl* m = Nav("RemoveAllNavMeshData")) m->RemoveAll();
}

int NavMesh::installedCount() {
  NavigationSystem::Impl* m = Nav(nullptr);
  return m ? int(m->installed.size()) : 0;
}

bool NavMesh::SamplePosition(const Vec3& position, NavMeshHit& hit, float maxDistance) {
  hit = {};
  NavigationSystem::Impl* m = Nav("SamplePosition");
  // Written as a negated comparison so that a NaN distance is refused too.
  if (!m || !(maxDistance >= 0.f)) return false;
  const Vec3 ext{maxDistance, maxDistance, maxDistance};
  Vec3 nearest;
  if (!m->Nearest(position, ext, nearest)) return false;
  const float d = glm::distance(nearest, position);
  // The extents span a box, whose corners lie further out than maxDistance: with 2, a point 1.9
  // away on both x and z fits the box but is about 2.69 away.
  if (d > maxDistance) return false;
  hit.position = nearest;
  hit.distance = d;
  hit.hit = true;
  hit.normal = Vector3::up;
  return true;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path) {
  path = {};
  NavigationSystem::Impl* m = Nav("CalculatePath");
  if (!m) return false;
  Vec3 start, end;
  const dtPolyRef startRef = m->Nearest(from, m->settings.placementExtents, start);
  const dtPolyRef endRef = m->Nearest(to, m->settings.destinationExtents, end);
  if (!startRef || !endRef) return false;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  const dtStatus st = m->query->findPath(startRef, endRef, F(start), F(end), &m->filter, polys, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  bool partial = (st & DT_PARTIAL_RESULT) != 0 || polys[n - 1] != endRef;
  // The polygons stop short of the goal, so the end is moved on to the last one reached; the
  // corners must finish inside the polygons they are drawn through.
  if (polys[n - 1] != endRef) {
    float closest[3];
    m->query->closestPointOnPoly(polys[n - 1], F(end), closest, nullptr);
    end = V(closest);
  }
  float corners[kMaxPathPolys * 3];
  int nc = 0;
  m->query->findStraightPath(F(start), F(end), polys, n, corners, nullptr, nullptr, &nc, kMaxPathPolys, 0);
  for (int i = 0; i < nc; ++i) path.corners.push_back(V(corners + i * 3));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavMesh::Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit) {
  hit = {};
  NavigationSystem::Impl* m = Nav("Raycast");
  if (!m) return false;
  Vec3 start;
  const dtPolyRef startRef = m->Nearest(from, m->settings.placementExtents, start);
  if (!startRef) return false;
  float t = 0.f, normal[3] = {0.f, 0.f, 0.f};
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  Vec3 end = to;
  // Detour walks the ray on the ground plane only. Giving the end the start's height makes the
  // distances below horizontal ones.
  end.y = start.y;
  m->query->raycast(startRef, F(start), F(end), &m->filter, &t, normal, polys, &n, kMaxPathPolys);
  // Detour sets t to FLT_MAX when no wall is met; otherwise it is the fraction walked, so 0.25 of
  // an 8 unit ray is a hit 2 units along.
  if (t > 1.f) {  // reached `to` without crossing a wall
    hit.position = end;
    hit.distance = glm::distance(start, end);
    return false;
  }
  hit.position = start + (end - start) * t;
  hit.distance = glm::distance(start, hit.position);
  hit.normal = V(normal);
  hit.hit = true;
  return true;
}
