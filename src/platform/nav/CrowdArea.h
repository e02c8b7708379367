// A bounded region that keeps a flock together: the crowd agents that joined it
// wander, keep apart and hold together inside its box.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class CrowdAgent;

class CrowdArea final : public Component {
  CS_OBJECT(CrowdArea)

 public:
  Vec3 center{0.f};               // offset of the box from the object's position (world axes)
  Vec3 size{20.f, 10.f, 20.f};    // the box; its rotation follows the world axes, not the object

  void Fields(FieldVisitor& v) override {
    Visit(v, "center", center);
    Visit(v, "size", size);
  }

  void OnEnable() override;
  void OnDisable() override;

  // Adds the agent (leaving any area it was in). Joining twice is harmless.
  void Join(CrowdAgent* agent);
  void Leave(CrowdAgent* agent);
  // The agents that joined and still exist, in joining order.
  std::vector<CrowdAgent*> agents() const;

  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
  // Inside the box on the ground plane (x and z only).
  bool ContainsXZ(const Vec3& p, float margin = 0.f) const;

 private:
  friend class CrowdAgent;
  std::vector<Ref<CrowdAgent>> _agents;
};
