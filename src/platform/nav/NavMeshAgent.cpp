/*
 * Holds the game's side of an agent's state, while the crowd inside the navigation system does the
 * moving. An agent follows either a destination or a steering velocity, and setting one drops the
 * other. Orders reach the crowd only while the agent has a slot there (_crowdIndex of 0 or more);
 * without one, a destination waits in _requestPending.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavigationImpl.h"

namespace {
NavigationSystem::Impl* Nav() {
  NavigationSystem* s = NavigationSystem::Get();
  return s ? &s->impl() : nullptr;
}
}  // namespace

void NavMeshAgent::OnEnable() {
  NavigationSystem::Impl* m = Nav();
  if (!m) {
    static bool warned = false;
    if (!warned)
      Log::Warning("NavMeshAgent on '" + gameObject()->name +
                   "': the engine has no NavigationSystem, so agents stay off the surface");
    warned = true;
    return;
  }
  m->Register(this);
}

void NavMeshAgent::OnDisable() {
  if (NavigationSystem::Impl* m = Nav(); m && _registered) m->Unregister(this);
  _registered = false;
  _crowdIndex = -1;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  _destination = target;
  _wantsDestination = true;
  _arrived = false;
  _steering = false;
  _runIn = false;
  NavigationSystem::Impl* m = Nav();
  if (!m || _crowdIndex < 0) {
    _requestPending = true;  // goes out once the agent stands on a surface
    return false;
  }
  _requestPending = false;
  // A refused target is forgotten, unlike one set while off the surface, which is kept for later.
  if (!m->RequestMove(this)) {
    _wantsDestination = false;
    return false;
  }
  return true;
}

float NavMeshAgent::remainingDistance() const {
  NavigationSystem::Impl* m = Nav();
  if (!m || _crowdIndex < 0) return std::numeric_limits<float>::infinity();
  // An agent that has arrived answers with its stored _remaining, which need not be zero; one that
  // has no goal answers 0.
  if (!_wantsDestination || _steering) return _arrived ? _remaining : 0.f;
  return m->Remaining(this);
}

bool NavMeshAgent::hasPath() const {
  NavigationSystem::Impl* m = Nav();
  const dtCrowdAgent* ag = m ? m->CrowdAgentOf(this) : nullptr;
  if (!ag || !_wantsDestination || _steering) return false;
  if (_runIn) return true;
  // A path being replanned still counts while the corridor holds polygons, so hasPath and
  // pathPending can both be true.
  return (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) &&
         ag->corridor.getPathCount() > 0;
}

bool NavMeshAgent::pathPending() const {
  NavigationSystem::Impl* m = Nav();
  const dtCrowdAgent* ag = m ? m->CrowdAgentOf(this) : nullptr;
  if (!ag || !_wantsDestination || _steering || _runIn) return false;
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::isOnNavMesh() const { return _crowdIndex >= 0 && isActiveAndEnabled(); }

Vec3 NavMeshAgent::nextPosition() const {
  // Off the surface the point is worked out from the object: at height 5 with a baseOffset of 1 it
  // is at height 4.
  return _crowdIndex >= 0 ? _point : transform()->position() - Vector3::up * baseOffset;
}

bool NavMeshAgent::Warp(const Vec3& position) {
  NavigationSystem::Impl* m = Nav();
  if (!m || !_registered) return false;
  // The agent is unplaced and its path state cleared before the new place is tried, so a warp that
  // fails here has already dropped the path.
  m->Unplace(this);
  _wantsDestination = false;
  _requestPending = false;
  _steering = false;
  _arrived = false;
  _remaining = 0.f;
  if (!m->Place(this, position)) return false;
  if (updatePosition) {
    transform()->SetPosition(_point + Vector3::up * baseOffset);
    // Recorded so that this write is not taken for a move by game code. Reading it back stores
    // what the transform reports, not what was asked of it.
    _writtenPosition = transform()->position();
  }
  return true;
}

void NavMeshAgent::ResetPath() {
  _wantsDestination = false;
  _requestPending = false;
  _steering = false;
  _runIn = false;
  _arrived = false;
  _remaining = 0.f;
  if (NavigationSystem::Impl* m = Nav(); m && _crowdIndex >= 0) m->crowd->resetMoveTarget(_crowdIndex);
}

void NavMeshAgent::SetSteeringVelocity(const Vec3& v) {
  _steering = true;
  _wantsDestination = false;
  _requestPending = false;
  _runIn = false;
  _steerVelocity = v;
  // Without a slot the velocity is only remembered in _steerVelocity.
  if (NavigationSystem::Impl* m = Nav(); m && _crowdIndex >= 0) m->crowd->requestMoveVelocity(_crowdIndex, F(v));
}
