/*
 * Keeps two sets of links in step: the navigation system's list of enabled areas, and the pairing
 * in which an area's list and an agent's _joined point at each other. Join and Leave update both
 * ends of that pairing. Disabling an area only takes it off the system's list, so its agents stay
 * joined.
 */
#include "platform/nav/CrowdArea.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/nav/CrowdAgent.h"
#include "platform/nav/NavigationImpl.h"

void CrowdArea::OnEnable() {
  if (NavigationSystem* s = NavigationSystem::Get()) {
    auto& areas = s->impl().areas;
    if (std::find(areas.begin(), areas.end(), this) == areas.end()) areas.push_back(this);
  }
}

void CrowdArea::OnDisable() {
  if (NavigationSystem* s = NavigationSystem::Get()) {
    auto& areas = s->impl().areas;
    areas.erase(std::remove(areas.begin(), areas.end(), this), areas.end());
  }
}

void CrowdArea::Join(CrowdAgent* agent) {
  if (!agent) return;
  // Without this the agent would remain in the old area's list as well as in this one.
  if (CrowdArea* old = agent->_joined.get(); old && old != this) old->Leave(agent);
  std::erase_if(_agents, [&](const Ref<CrowdAgent>& r) { return !r; });
  if (std::none_of(_agents.begin(), _agents.end(), [&](const Ref<CrowdAgent>& r) { return r.get() == agent; }))
    _agents.push_back(agent);
  agent->_joined = this;
}

void CrowdArea::Leave(CrowdAgent* agent) {
  std::erase_if(_agents, [&](const Ref<CrowdAgent>& r) { return !r || r.get() == agent; });
  // An agent that now belongs to another area keeps that link.
  if (agent && agent->_joined.get() == this) agent->_joined.Reset();
}

std::vector<CrowdAgent*> CrowdArea::agents() const {
  std::vector<CrowdAgent*> out;
  for (const Ref<CrowdAgent>& r : _agents)
    if (CrowdAgent* a = r.get()) out.push_back(a);
  return out;
}

// The absolute value keeps min below max for a negative size: -20 still spans -10 to +10.
Vec3 CrowdArea::boundsMin() const { return transform()->position() + center - glm::abs(size) * 0.5f; }
Vec3 CrowdArea::boundsMax() const { return transform()->position() + center + glm::abs(size) * 0.5f; }

bool CrowdArea::ContainsXZ(const Vec3& p, float margin) const {
  const Vec3 lo = boundsMin(), hi = boundsMax();
  return p.x >= lo.x + margin && p.x <= hi.x - margin && p.z >= lo.z + margin && p.z <= hi.z - margin;
}
