// An object that walks the navigation surface. Detour's crowd moves every agent
// together, so agents steer around each other as well as around walls. The agent's
// point is on the surface; its object is drawn `baseOffset` above that point.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class NavigationSystem;

class NavMeshAgent final : public Behaviour {
  CS_OBJECT(NavMeshAgent)

 public:
  float speed = 3.5f;          // units per second at full stride
  float angularSpeed = 120.f;  // degrees per second the object turns towards its motion
  float acceleration = 8.f;    // units per second squared
  float stoppingDistance = 0.f;  // the agent stops this far short of its destination
  float baseOffset = 0.f;      // the object floats this far above the agent's point
  float radius = 0.5f;
  float height = 2.f;
  bool autoBraking = true;     // slow down over the last stretch instead of arriving at full speed
  bool updatePosition = true;  // write the agent's point (plus baseOffset) into the transform
  bool updateRotation = true;  // turn the object towards its motion at angularSpeed

  // Not authored: stops the agent where it is while true (the path is kept).
  bool isStopped = false;

  void Fields(FieldVisitor& v) override {
    Visit(v, "speed", speed);
    Visit(v, "angularSpeed", angularSpeed);
    Visit(v, "acceleration", acceleration);
    Visit(v, "stoppingDistance", stoppingDistance);
    Visit(v, "baseOffset", baseOffset);
    Visit(v, "radius", radius);
    Visit(v, "height", height);
    Visit(v, "autoBraking", autoBraking);
    Visit(v, "updatePosition", updatePosition);
    Visit(v, "updateRotation", updateRotation);
  }

  void OnEnable() override;
  void OnDisable() override;

  // Asks for a path to `target`. False when the agent is off the surface or no
  // surface lies near `target`; an agent that is off the surface keeps the request and
  // follows it once it is placed on a surface.
  bool SetDestination(const Vec3& target);
  const Vec3& destination() const { return _destination; }
  // Distance along the path still to walk. 0 without a path, infinity off the
  // surface; while a path is being planned, the walk known so far plus the straight
  // line from its end to the destination.
  float remainingDistance() const;
  bool hasPath() const;
  bool pathPending() const;
  Vec3 velocity() const { return _velocity; }
  bool isOnNavMesh() const;
  // The agent's point on the surface (the object's position less baseOffset when on it).
  Vec3 nextPosition() const;
  // Moves the agent to the surface point nearest `position` and drops its path.
  bool Warp(const Vec3& position);
  // Drops the path; the agent slows to a stop.
  void ResetPath();
  // Steers by a velocity instead of a path (the flocking crowd uses this); drops the path.
  void SetSteeringVelocity(const Vec3& v);

 private:
  friend class NavigationSystem;
  friend class CrowdAgent;
  int _crowdIndex = -1;  // slot in the crowd; -1 = off the surface
  Vec3 _destination{0.f};
  bool _wantsDestination = false;  // a destination is set and not yet reached or reset
  bool _requestPending = false;    // waiting to be placed before the request goes out
  bool _arrived = false;
  bool _steering = false;
  bool _runIn = false;  // unbraked: driving straight at the goal over the last stretch
  Vec3 _runInGoal{0.f};
  Vec3 _steerVelocity{0.f};
  float _remaining = 0.f;
  Vec3 _velocity{0.f};
  Vec3 _point{0.f};
  Vec3 _writtenPosition{0.f};  // where we last put the object; anything else is a move by game code
  bool _registered = false;
};
