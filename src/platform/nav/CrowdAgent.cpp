#include "platform/nav/CrowdAgent.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/nav/CrowdArea.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationImpl.h"

void CrowdAgent::OnEnable() {
  if (CrowdArea* a = area.get(); a && _joined.get() != a) a->Join(this);
}

void CrowdAgent::OnDisable() {
  _velocity = Vector3::zero;
  // A navigation agent we were steering must not keep our last velocity.
  if (NavMeshAgent* nav = GetComponent<NavMeshAgent>(); nav && nav->_steering) nav->ResetPath();
}

void CrowdAgent::OnDestroy() { Leave(); }

void CrowdAgent::Join(CrowdArea* a) {
  if (a)
    a->Join(this);
  else
    Leave();
}

void CrowdAgent::Leave() {
  if (CrowdArea* a = _joined.get()) a->Leave(this);
  _joined.Reset();
}

// ---- the flocking step (run by the navigation system before the crowd moves) -------

void NavigationSystem::Impl::StepFlocks(float dt) {
  const std::vector<CrowdArea*> current = areas;
  for (CrowdArea* area : current) {
    std::vector<CrowdAgent*> members;
    for (CrowdAgent* a : area->agents())
      if (a->isActiveAndEnabled()) members.push_back(a);
    for (CrowdAgent* me : members) StepFlockMember(area, me, members, dt);
  }
}

void NavigationSystem::Impl::StepFlockMember(CrowdArea* area, CrowdAgent* me, const std::vector<CrowdAgent*>& members,
                                             float dt) {
  Transform* t = me->transform();
  NavMeshAgent* nav = me->GetComponent<NavMeshAgent>();
  if (nav && !nav->isActiveAndEnabled()) nav = nullptr;
  const Vec3 pos = nav ? nav->nextPosition() : t->position();

  if (!me->_seeded) {
    // Seeded from the run's seed and the joining order: the same run flocks the same.
    me->_random.Seed(Engine::Current().settings().seed * 0x9E3779B97F4A7C15ull + ++flockSeeds);
    me->_wanderHeading = me->_random.Range(0.f, 360.f);
    me->_seeded = true;
  }

  // On the surface? A navigation agent knows; otherwise keep our own polygon.
  if (nav) {
    me->_polyRef = 0;
    me->_onSurface = nav->isOnNavMesh();
  } else {
    if (!me->_polyRef || !query->isValidPolyRef(me->_polyRef, &filter)) {
      Vec3 nearest;
      me->_polyRef = Nearest(pos, settings.placementExtents, nearest);
      if (me->_polyRef) t->SetPosition(nearest);
    }
    me->_onSurface = me->_polyRef != 0;
  }
  if (!me->_onSurface || dt <= 0.f) {
    me->_velocity = Vector3::zero;
    return;
  }
  // An agent walking to a destination of its own is not ours to steer.
  if (nav && nav->_wantsDestination && !nav->_steering) {
    me->_velocity = nav->velocity();
    return;
  }

  // Separation and cohesion from the members around.
  Vec3 separation{0.f}, centroid{0.f};
  int neighbours = 0;
  for (CrowdAgent* other : members) {
    if (other == me) continue;
    NavMeshAgent* onav = other->GetComponent<NavMeshAgent>();
    const Vec3 op = onav && onav->isActiveAndEnabled() ? onav->nextPosition() : other->transform()->position();
    Vec3 d = pos - op;
    d.y = 0.f;
    const float dist = glm::length(d);
    if (dist < me->neighbourRadius) {
      centroid += op;
      ++neighbours;
    }
    if (dist < me->separationDistance && me->separationDistance > 0.f) {
      // Two on the same spot part along a direction drawn from the member's own stream.
      const Vec3 away = dist > 1e-4f ? d / dist : Vec3(std::sin(me->_wanderHeading * Mathf::Deg2Rad), 0.f,
                                                       std::cos(me->_wanderHeading * Mathf::Deg2Rad));
      separation += away * (1.f - dist / me->separationDistance);
    }
  }
  Vec3 cohesion{0.f};
  if (neighbours > 0) {
    cohesion = centroid / float(neighbours) - pos;
    cohesion.y = 0.f;
    cohesion /= std::max(me->neighbourRadius, 0.01f);
  }

  // Wander: the heading drifts a little every frame.
  me->_wanderHeading += me->_random.Range(-1.f, 1.f) * me->wanderRate * dt;
  const float h = me->_wanderHeading * Mathf::Deg2Rad;
  const Vec3 wander{std::sin(h), 0.f, std::cos(h)};

  // Containment: past the margin inside the edge, turn back towards the centre, harder
  // the further out.
  Vec3 contain{0.f};
  const Vec3 lo = area->boundsMin(), hi = area->boundsMax();
  const float margin = std::max(me->edgeMargin, 0.01f);
  auto push = [&](float p, float l, float u) {
    if (p < l + margin) return (l + margin - p) / margin;
    if (p > u - margin) return -(p - (u - margin)) / margin;
    return 0.f;
  };
  contain.x = push(pos.x, lo.x, hi.x);
  contain.z = push(pos.z, lo.z, hi.z);
  contain *= 3.f;

  Vec3 steer = wander * me->wanderWeight + separation * me->separationWeight + cohesion * me->cohesionWeight + contain;
  steer.y = 0.f;
  const float len = glm::length(steer);
  const Vec3 dir = len > 1e-3f ? steer / len : Vector3::zero;
  if (len > 1e-3f) me->_wanderHeading = std::atan2(dir.x, dir.z) * Mathf::Rad2Deg;  // wander on from where we go
  float pace = std::max(me->speed, 0.f) * Mathf::Clamp01(me->throttle);
  // A navigation agent's own top speed (0 for an enemy told to stand) caps the flock's.
  if (nav) pace = nav->isStopped ? 0.f : std::min(pace, std::max(nav->speed, 0.f));
  const Vec3 desired = dir * pace;
  me->_velocity = Vec3MoveTowards(me->_velocity, desired, std::max(me->acceleration, 0.f) * dt);

  if (nav) {
    nav->SetSteeringVelocity(me->_velocity);
    return;  // the crowd moves it, and turns it
  }

  // Move along the surface; never step out of the area.
  if (glm::length(me->_velocity) < 1e-5f) return;
  Vec3 target = pos + me->_velocity * dt;
  if (!area->ContainsXZ(target) && area->ContainsXZ(pos)) {
    target.x = Mathf::Clamp(target.x, lo.x, hi.x);
    target.z = Mathf::Clamp(target.z, lo.z, hi.z);
  }
  float result[3];
  dtPolyRef visited[16];
  int nvisited = 0;
  if (dtStatusFailed(query->moveAlongSurface(me->_polyRef, F(pos), F(target), &filter, result, visited, &nvisited, 16)) ||
      nvisited == 0)
    return;
  me->_polyRef = visited[nvisited - 1];
  float y = result[1];
  if (dtStatusSucceed(query->getPolyHeight(me->_polyRef, result, &y))) result[1] = y;
  const Vec3 moved = V(result);
  // What the surface let us do is our velocity now (a wall stops us).
  me->_velocity = (moved - pos) / dt;
  me->_velocity.y = 0.f;
  t->SetPosition(moved);
  Vec3 flat{me->_velocity.x, 0.f, me->_velocity.z};
  if (me->angularSpeed > 0.f && glm::length(flat) > 0.05f)
    t->SetRotation(QuatRotateTowards(t->rotation(), QuatLookRotation(glm::normalize(flat), Vector3::up),
                                     me->angularSpeed * dt));
}
