// A member of a flock. Once it joins a CrowdArea it wanders, keeps its distance from
// the others (separation), drifts towards them (cohesion) and turns back before the
// area's edge, always staying on the navigation surface. The throttle scales its
// speed from standing (0) to full pace (1). On an object that also has a NavMeshAgent
// it steers that agent whenever the agent has no destination of its own; otherwise it
// moves its object along the surface itself.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

class CrowdArea;

class CrowdAgent final : public Behaviour {
  CS_OBJECT(CrowdAgent)

 public:
  Ref<CrowdArea> area;           // joined when enabled, when set
  float speed = 3.f;             // units per second at throttle 1
  float throttle = 1.f;          // 0..1, set by game code
  float acceleration = 6.f;      // units per second squared
  float angularSpeed = 360.f;    // degrees per second the object turns towards its motion
  float neighbourRadius = 5.f;   // others closer than this count for cohesion
  float separationDistance = 1.5f;  // others closer than this push away
  float separationWeight = 2.f;
  float cohesionWeight = 0.5f;
  float wanderWeight = 1.f;
  float wanderRate = 120.f;      // degrees per second the wander heading may drift
  float edgeMargin = 2.f;        // turn back this far inside the area's edge

  void Fields(FieldVisitor& v) override {
    Visit(v, "area", area);
    Visit(v, "speed", speed);
    Visit(v, "throttle", throttle);
    Visit(v, "acceleration", acceleration);
    Visit(v, "angularSpeed", angularSpeed);
    Visit(v, "neighbourRadius", neighbourRadius);
    Visit(v, "separationDistance", separationDistance);
    Visit(v, "separationWeight", separationWeight);
    Visit(v, "cohesionWeight", cohesionWeight);
    Visit(v, "wanderWeight", wanderWeight);
    Visit(v, "wanderRate", wanderRate);
    Visit(v, "edgeMargin", edgeMargin);
  }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Join(CrowdArea* a);
  void Leave();
  CrowdArea* joinedArea() const { return _joined.get(); }
  Vec3 velocity() const { return _velocity; }
  // True while the agent stands on the navigation surface (it moves only then).
  bool isOnNavMesh() const { return _onSurface; }

 private:
  friend class NavigationSystem;
  friend class CrowdArea;
  Ref<CrowdArea> _joined;
  Vec3 _velocity{0.f};
  float _wanderHeading = 0.f;  // degrees about world up
  uint32_t _polyRef = 0;       // the surface polygon under it when it moves itself; 0 = none
  bool _onSurface = false;
  RandomGenerator _random;     // its own stream, so flocking never shifts the game's draws
  bool _seeded = false;
};
