/*
 * Runs navigation on one Detour mesh, query and crowd that all agents share. Add and Remove
 * install and take out data sets as tiles; agents enter the crowd through Place and leave it
 * through Unplace. Simulate is the frame: it first carries transforms, speeds and steering into
 * the crowd, then steps it, then writes positions and arrivals back to the agents. An agent
 * without a surface stays registered with a crowd index of -1 and is tried again each frame. Its
 * destination outlives such gaps through _requestPending, which Place turns into a new move
 * request.
 */
#include "platform/nav/NavigationSystem.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/CrowdArea.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationImpl.h"

namespace {
// Query nodes for paths and searches; a level of 100 x 100 units needs far fewer.
constexpr int kQueryNodes = 4096;
// The crowd integrates in steps of at most this many seconds, so a long frame after a
// stall does not throw agents through corners.
constexpr float kMaxCrowdStep = 0.05f;
// Polygon id bits per tile: 2^16 polygons; what is left of 32 bits after the tile bits
// is Detour's salt, which must keep at least 10 bits.
constexpr int kPolyBits = 16;
// With the origin at minus half of this, cell (0, 0) spans -50000 to 50000 on x and z.
constexpr float kHugeCell = 100000.f;

// Smallest power of two that is at least v: 5 gives 8, 64 stays 64, and anything up to 1 gives 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}
}  // namespace

// ---- Impl: set-up ----------------------------------------------------------------

NavigationSystem::Impl::Impl(const NavigationSettings& s) : settings(s) {
  // The upper limit follows from the id bits: 64 tiles take 6 bits and the polygons 16, which
  // leaves 32 - 6 - 16 = 10 for the salt, the least Detour accepts.
  settings.maxDataSets = std::clamp(settings.maxDataSets, 1, 64);
  settings.maxAgents = std::max(settings.maxAgents, 1);
  settings.maxAgentRadius = std::max(settings.maxAgentRadius, 0.1f);
  nav = dtAllocNavMesh();
  dtNavMeshParams p{};
  p.orig[0] = -kHugeCell * 0.5f;
  p.orig[1] = 0.f;
  p.orig[2] = -kHugeCell * 0.5f;
  p.tileWidth = kHugeCell;
  p.tileHeight = kHugeCell;
  p.maxTiles = NextPow2(settings.maxDataSets);
  p.maxPolys = 1 << kPolyBits;
  nav->init(&p);
  query = dtAllocNavMeshQuery();
  query->init(nav, kQueryNodes);
  crowd = dtAllocCrowd();
  crowd->init(settings.maxAgents, settings.maxAgentRadius, nav);
  // One avoidance set-up for everyone: adaptive sampling, 7 directions, 2 rings, 3 levels.
  dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
  oa.velBias = 0.5f;
  oa.adaptiveDivs = 7;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 3;
  // Slot 0 is the one MakeParams selects with obstacleAvoidanceType.
  crowd->setObstacleAvoidanceParams(0, &oa);
  // Lets through polygons with at least one flag bit set; a polygon whose flags are 0 is still
  // refused.
  filter.setIncludeFlags(0xffff);
  filter.setExcludeFlags(0);
}

NavigationSystem::Impl::~Impl() {
  // Agents can outlive the system, so they must not keep an index into a crowd that is about to be
  // freed.
  for (NavMeshAgent* a : agents) {
    a->_crowdIndex = -1;
    a->_registered = false;
  }
  // The crowd and the query hold pointers to the mesh, so the mesh is freed last.
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(nav);
}

NavigationSystem::NavigationSystem(NavigationSettings settings)
    : _settings(settings), _impl(std::make_unique<Impl>(settings)) {
  // Takes back the clamped values, so both copies of the settings agree.
  _settings = _impl->settings;
}

NavigationSystem::~NavigationSystem() = default;

NavigationSystem* NavigationSystem::Get() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<NavigationSystem>() : nullptr;
}

// ---- Impl: data sets -------------------------------------------------------------

uint32_t NavigationSystem::Impl::Add(NavMeshData* data) {
  if (!data) {
    Log::Error("NavMesh.AddNavMeshData: no data given");
    return 0;
  }
  if (!data->EnsureBuilt()) return 0;  // the data reported why
  const std::string what = data->assetPath.empty() ? "navigation data '" + data->name + "'" : data->assetPath;
  if (int(installed.size()) >= settings.maxDataSets) {
    Log::Error("NavMesh.AddNavMeshData(" + what + "): " + std::to_string(settings.maxDataSets) +
               " data sets are installed already; remove one or raise NavigationSettings.maxDataSets");
    return 0;
  }
  auto tile = data->tileData();
  dtMeshHeader header;
  std::memcpy(&header, tile->data(), sizeof(header));
  if (header.polyCount > (1 << kPolyBits)) {
    Log::Error("NavMesh.AddNavMeshData(" + what + "): " + std::to_string(header.polyCount) +
               " polygons, at most 65536 a data set; raise its cellSize or maxEdgeLength");
    return 0;
  }
  // Finds the lowest free layer, so gaps left by removed sets are used again: with 0 and 2 taken,
  // the new set gets 1. Two tiles in the same cell and layer would be refused by Detour.
  int layer = 0;
  for (;; ++layer) {
    bool used = false;
    for (const Installed& i : installed) used |= i.layer == layer;
    if (!used) break;
  }
  // Detour owns (and frees) its own copy; the cached bytes stay untouched.
  auto* buf = static_cast<unsigned char*>(dtAlloc(int(tile->size()), DT_ALLOC_PERM));
  std::memcpy(buf, tile->data(), tile->size());
  auto* h = reinterpret_cast<dtMeshHeader*>(buf);
  // Detour files a tile under the position in its header, so the shared cell and the chosen layer
  // are written into the copy before addTile.
  h->x = 0;
  h->y = 0;
  h->layer = layer;
  dtTileRef ref = 0;
  const dtStatus st = nav->addTile(buf, int(tile->size()), DT_TILE_FREE_DATA, 0, &ref);
  if (dtStatusFailed(st)) {
    // DT_TILE_FREE_DATA hands the buffer over only when addTile succeeds; after a refusal it is
    // still ours to free.
    dtFree(buf);
    Log::Error("NavMesh.AddNavMeshData(" + what + "): the tile was refused (" +
               (st & DT_WRONG_MAGIC || st & DT_WRONG_VERSION ? "not a tile of this Detour version" : "Detour status " +
                                                                                                  std::to_string(st)) +
               ")");
    return 0;
  }
  // Ids start at 1 because 0 reports failure, and they count up instead of reusing the id of a
  // removed set.
  const uint32_t id = nextId++;
  installed.push_back({id, ref, layer});
  return id;
}

bool NavigationSystem::Impl::IsInstalled(uint32_t id) const {
  return id != 0 && std::any_of(installed.begin(), installed.end(), [&](const Installed& i) { return i.id == id; });
}

bool NavigationSystem::Impl::Remove(uint32_t id) {
  auto it = std::find_if(installed.begin(), installed.end(), [&](const Installed& i) { return i.id == id; });
  if (id == 0 || it == installed.end()) return false;
  nav->removeTile(it->tile, nullptr, nullptr);
  installed.erase(it);
  // Must follow removeTile: only then do references into the removed tile fail the validity test.
  RevalidateAgents();
  return true;
}

void NavigationSystem::Impl::RemoveAll() {
  if (installed.empty()) return;
  for (const Installed& i : installed) nav->removeTile(i.tile, nullptr, nullptr);
  installed.clear();
  // Runs once after all tiles are gone; with installed empty, agents are taken off the surface and
  // not placed again.
  RevalidateAgents();
}

void NavigationSystem::Impl::RevalidateAgents() {
  for (NavMeshAgent* a : agents) {
    const dtCrowdAgent* ag = CrowdAgentOf(a);
    if (!ag) continue;
    if (query->isValidPolyRef(ag->corridor.getFirstPoly(), &filter) &&
        (ag->targetRef == 0 || query->isValidPolyRef(ag->targetRef, &filter)))
      continue;
    // Its polygon (or its target's) went with the data set: start afresh from where
    // it stands, on whatever surface is left there.
    const Vec3 at = V(ag->npos);
    // An agent steered by velocity has no destination to ask for again; Place restores its
    // steering by itself.
    const bool wanted = a->_wantsDestination && !a->_steering;
    Unplace(a);
    a->_requestPending = wanted;
    // If this finds no surface, _requestPending stays set and a later Place in Simulate takes the
    // journey up again.
    if (!installed.empty()) Place(a, at);
  }
}

// ---- Impl: agents ----------------------------------------------------------------

void NavigationSystem::Impl::Register(NavMeshAgent* a) {
  if (std::find(agents.begin(), agents.end(), a) == agents.end()) agents.push_back(a);
  a->_registered = true;
  // The transform sits baseOffset above the surface, so the search starts that much lower: at
  // height 3 with an offset of 1 it looks around height 2. Simulate adds the offset back when it
  // writes the position.
  if (!installed.empty()) Place(a, a->transform()->position() - Vector3::up * a->baseOffset);
}

void NavigationSystem::Impl::Unregister(NavMeshAgent* a) {
  Unplace(a);
  agents.erase(std::remove(agents.begin(), agents.end(), a), agents.end());
  a->_registered = false;
}

const dtCrowdAgent* NavigationSystem::Impl::CrowdAgentOf(const NavMeshAgent* a) const {
  if (a->_crowdIndex < 0) return nullptr;
  const dtCrowdAgent* ag = crowd->getAgent(a->_crowdIndex);
  return ag && ag->active ? ag : nullptr;
}

dtPolyRef NavigationSystem::Impl::Nearest(const Vec3& p, const Vec3& halfExtents, Vec3& nearest) const {
  dtPolyRef ref = 0;
  nearest = p;
  if (installed.empty()) return 0;
  float out[3];
  if (dtStatusFailed(query->findNearestPoly(F(p), F(halfExtents), &filter, &ref, out))) return 0;
  // The search can succeed without finding a polygon; ref is then 0, out holds no usable point,
  // and nearest stays at p.
  if (ref) nearest = V(out);
  return ref;
}

static dtCrowdAgentParams MakeParams(const NavMeshAgent* a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a->radius, 0.f);
  p.height = std::max(a->height, 0.01f);
  p.maxAcceleration = std::max(a->acceleration, 0.f);
  // Stopping only sets the top speed to 0; the crowd keeps the target, so the agent can go on
  // later without a new request.
  p.maxSpeed = a->isStopped ? 0.f : std::max(a->speed, 0.f);
  // Neighbours within eight radii are avoided; a light separation keeps a group from
  // bunching without shoving agents that merely walk side by side.
  p.collisionQueryRange = p.radius * 8.f;
  // A radius of 0.5 gives 15 units here and 4 for the neighbour query above.
  p.pathOptimizationRange = p.radius * 30.f;
  p.separationWeight = 0.5f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

bool NavigationSystem::Impl::Place(NavMeshAgent* a, const Vec3& point) {
  Vec3 nearest;
  if (!Nearest(point, settings.placementExtents, nearest)) return false;
  const dtCrowdAgentParams params = MakeParams(a);
  const int idx = crowd->addAgent(F(nearest), &params);
  if (idx < 0) {
    if (!warnedFull)
      Log::Error("navigation: the crowd is full (" + std::to_string(settings.maxAgents) + " agents), so '" +
                 a->gameObject()->name + "' stays off the surface; raise NavigationSettings.maxAgents");
    // Simulate tries unplaced agents every frame, so without this flag a full crowd would log an
    // error each time.
    warnedFull = true;
    return false;
  }
  a->_crowdIndex = idx;
  a->_point = nearest;
  a->_velocity = Vector3::zero;
  // Records where the object is now, not the snapped point, so that the next Simulate does not
  // take the difference for a move by game code.
  a->_writtenPosition = a->transform()->position();
  if (a->_steering) crowd->requestMoveVelocity(idx, F(a->_steerVelocity));
  if (a->_requestPending) {
    // A destination with no surface near it is given up here, not tried again every frame.
    a->_requestPending = false;
    if (!RequestMove(a)) a->_wantsDestination = false;
  }
  return true;
}

// Does nothing to the crowd when the agent has no index. The wish for a destination is left alone,
// so a caller that wants the journey to resume sets _requestPending before the next Place.
void NavigationSystem::Impl::Unplace(NavMeshAgent* a) {
  if (a->_crowdIndex >= 0) crowd->removeAgent(a->_crowdIndex);
  a->_crowdIndex = -1;
  a->_velocity = Vector3::zero;
  a->_runIn = false;
}

void NavigationSystem::Impl::PushParams(NavMeshAgent* a) {
  const dtCrowdAgentParams p = MakeParams(a);
  crowd->updateAgentParameters(a->_crowdIndex, &p);
}

bool NavigationSystem::Impl::RequestMove(NavMeshAgent* a) {
  Vec3 nearest;
  const dtPolyRef ref = Nearest(a->_destination, settings.destinationExtents, nearest);
  // The crowd is given the snapped point while _destination keeps what was asked for. True means
  // only that the request was taken; the path is found during later crowd updates.
  if (!ref) return false;
  a->_arrived = false;
  return crowd->requestMoveTarget(a->_crowdIndex, ref, F(nearest));
}

float NavigationSystem::Impl::Remaining(const NavMeshAgent* a) const {
  const dtCrowdAgent* ag = CrowdAgentOf(a);
  if (!ag) return std::numeric_limits<float>::infinity();
  const Vec3 pos = V(ag->npos);
  if (a->_runIn) return glm::distance(Vec2(pos.x, pos.z), Vec2(a->_runInGoal.x, a->_runInGoal.z));
  // No usable path yet, so the straight distance to the requested point stands in for its length.
  if (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->corridor.getPathCount() == 0)
    return glm::distance(pos, a->_destination);
  constexpr int kMaxCorners = 64;
  float corners[kMaxCorners * 3];
  int n = 0;
  query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                          corners, nullptr, nullptr, &n, kMaxCorners, 0);
  float len = 0.f;
  Vec3 prev = pos;
  // Adds up the legs between corners: from (0, 0, 0) by way of (3, 0, 0) to (3, 0, 4) gives 3 + 4
  // = 7.
  for (int i = 0; i < n; ++i) {
    const Vec3 c = V(corners + i * 3);
    len += glm::distance(prev, c);
    prev = c;
  }
  const Vec3 end = V(ag->corridor.getTarget());
  if (n == kMaxCorners) len += glm::distance(prev, end);  // a very long path: straight for the rest
  const bool planning = ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                        ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
  // While the full path is being searched the corridor may end short of the goal, so the gap is
  // added as a straight line; otherwise the agent could seem to have arrived.
  if (planning) len += glm::distance(end, a->_destination);
  return len;
}

// ---- the frame -------------------------------------------------------------------

void NavigationSystem::Simulate() {
  Impl& m = *_impl;
  const float dt = Time::deltaTime();
  constexpr float kArrive = 0.05f;  // Detour brakes asymptotically; this close counts as there

  // Before the step: follow transforms moved by game code, place agents that are off
  // the surface, and hand the crowd this frame's speeds.
  const std::vector<NavMeshAgent*> agents = m.agents;
  for (NavMeshAgent* a : agents) {
    Transform* t = a->transform();
    if (a->_crowdIndex < 0) {
      if (!m.installed.empty()) m.Place(a, t->position() - Vector3::up * a->baseOffset);
      // Place has just given the crowd this agent's parameters, so the rest of the pass can wait
      // for the next frame.
      continue;
    }
    if (a->updatePosition && glm::distance(t->position(), a->_writtenPosition) > 1e-4f) {
      // Moved by someone else (a turn does not count): the agent goes where the object now is.
      const bool wanted = a->_wantsDestination && !a->_steering;
      m.Unplace(a);
      a->_requestPending = wanted;
      m.Place(a, t->position() - Vector3::up * a->baseOffset);
      if (a->_crowdIndex < 0) continue;
    }
    m.PushParams(a);
    // Without braking the agent drives straight at its goal over the last stretch
    // at full speed (the crowd's path following always slows down there).
    if (!a->autoBraking && a->_wantsDestination && !a->_steering) {
      const dtCrowdAgent* ag = m.CrowdAgentOf(a);
      // The run-in starts only with a finished path, at most one corner left and less than two
      // radii to go, so the straight line does not cut a bend. With radius 0.5 that is under 1
      // unit.
      if (!a->_runIn && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners <= 1 &&
          m.Remaining(a) < a->radius * 2.f) {
        a->_runIn = true;
        a->_runInGoal = V(ag->corridor.getTarget());
      }
      if (a->_runIn) {
        Vec3 dir = a->_runInGoal - a->_point;
        dir.y = 0.f;
        const float len = glm::length(dir);
        // On top of the goal there is no direction to divide out, and a stopped agent must stand
        // still, so both cases ask for zero velocity.
        const Vec3 v = len > 1e-4f && !a->isStopped ? dir / len * a->speed : Vector3::zero;
        // A velocity request replaces the crowd's move target, so from here on the goal lives only
        // in _runInGoal. The request is renewed each frame because the direction changes as the
        // agent moves.
        m.crowd->requestMoveVelocity(a->_crowdIndex, F(v));
      }
    }
  }

  m.StepFlocks(dt);

  if (dt > 0.f) {
    // A dt of 0.12 gives ceil(2.4) = 3 steps of 0.04. The small subtraction keeps rounding from
    // turning a dt of exactly one step into two.
    const int steps = std::max(1, int(std::ceil(dt / kMaxCrowdStep - 1e-4f)));
    for (int i = 0; i < steps; ++i) m.crowd->update(dt / float(steps), nullptr);
  }

  // After the step: read back where everyone is.
  for (NavMeshAgent* a : agents) {
    const dtCrowdAgent* ag = m.CrowdAgentOf(a);
    if (!ag) continue;
    // The crowd has lost the agent's place on the mesh. It is taken out here, and the next frame's
    // first pass places it again near its transform.
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
      const bool wanted = a->_wantsDestination && !a->_steering;
      m.Unplace(a);
      a->_requestPending = wanted;
      continue;
    }
    a->_point = V(ag->npos);
    a->_velocity = V(ag->vel);
    if (a->_wantsDestination && !a->_steering) {
      // Tested ahead of the target states, which no longer describe the goal once the run-in
      // steers by velocity.
      if (a->_runIn) {
        Vec3 d = a->_runInGoal - a->_point;
        d.y = 0.f;
        const float rem = glm::length(d);
        // The limit includes one frame of travel so that a full-speed agent does not hop back and
        // forth over its goal: speed 5 and dt 0.02 give 0.1 + 0.05 = 0.15.
        if (rem <= std::max(a->stoppingDistance, a->speed * dt + kArrive)) {
          m.crowd->resetMoveTarget(a->_crowdIndex);
          a->_runIn = false;
          a->_wantsDestination = false;
          a->_arrived = true;
          a->_remaining = rem;
        }
      } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        // The journey ends without _arrived being set, which tells a failed path from a finished
        // one.
        a->_wantsDestination = false;
        a->_remaining = 0.f;
      } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float rem = m.Remaining(a);
        // Arrived: close enough, or come to rest within its own radius of the goal
        // (neighbours standing round the goal can hold an agent just short of it).
        const bool stalled = rem <= a->radius && glm::length(a->_velocity) < 0.02f;
        if (rem <= std::max(a->stoppingDistance, kArrive) || stalled) {
          // Clears the crowd's target as well, or it would go on pulling the agent towards the
          // goal.
          m.crowd->resetMoveTarget(a->_crowdIndex);
          a->_wantsDestination = false;
          a->_arrived = true;
          a->_remaining = rem;
        }
      }
    }
    Transform* t = a->transform();
    if (a->updatePosition) t->SetPosition(a->_point + Vector3::up * a->baseOffset);
    if (a->updateRotation && a->angularSpeed > 0.f && dt > 0.f) {
      Vec3 flat{a->_velocity.x, 0.f, a->_velocity.z};
      // Below this speed the direction is mostly jitter, so the agent keeps its facing.
      if (glm::length(flat) > 0.05f) {
        const Quat want = QuatLookRotation(glm::normalize(flat), Vector3::up);
        t->SetRotation(QuatRotateTowards(t->rotation(), want, a->angularSpeed * dt));
      }
    }
    // Read back after the write, so the next frame's comparison shows only moves made by other
    // code. It is also kept up to date when updatePosition is off.
    a->_writtenPosition = t->position();
  }
}
