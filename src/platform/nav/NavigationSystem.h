// The engine system behind NavMesh and NavMeshAgent: one Detour surface holding every
// installed data set, and one crowd moving every agent. It runs in the Simulate phase
// on scaled time, so slow motion slows the agents, and writes their points into their
// objects' transforms.
#pragma once

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class NavMeshAgent;
class CrowdArea;
class CrowdAgent;

struct NavigationSettings {
  int maxAgents = 128;            // crowd capacity
  float maxAgentRadius = 2.f;     // the largest agent radius the crowd plans for
  int maxDataSets = 32;           // data sets installed at once
  // How far from an agent's point the surface is searched when placing it (half sizes).
  Vec3 placementExtents{2.f, 3.f, 2.f};
  // How far from a destination the surface is searched for its nearest point.
  Vec3 destinationExtents{10.f, 20.f, 10.f};
};

class NavigationSystem final : public EngineSystem {
 public:
  explicit NavigationSystem(NavigationSettings settings = {});
  ~NavigationSystem() override;
  static NavigationSystem* Get();  // the current engine's, or nullptr

  void Simulate() override;
  const NavigationSettings& settings() const { return _settings; }

  // The machinery, kept out of this header (it holds Detour types).
  struct Impl;
  Impl& impl() { return *_impl; }

 private:
  NavigationSettings _settings;
  std::unique_ptr<Impl> _impl;
};
