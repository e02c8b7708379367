// Small levels and a scene fixture shared by the navigation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/nav/Register.h"

namespace navtest {

constexpr float kDt = 1.f / 60.f;

// Flat ground whose top is y = 0, `half` units each way from the origin.
inline NavMeshBox Ground(float half = 15.f) {
  return {NavMeshSourceKind::Walkable, {0.f, -0.5f, 0.f}, {2.f * half, 1.f, 2.f * half}};
}
inline NavMeshBox Obstacle(Vec3 center, Vec3 size) { return {NavMeshSourceKind::Obstacle, center, size}; }

// A wall along z at x = 0 from z = -15 to z = 6: from one side to the other means
// walking round its end at z = 6.
inline NavMeshBox Wall() { return Obstacle({0.f, 1.f, -4.5f}, {1.f, 2.f, 21.f}); }

inline NavMeshBuildInput InputOf(const std::vector<NavMeshBox>& boxes) {
  NavMeshBuildInput in;
  for (const NavMeshBox& b : boxes) in.AddBox(b);
  return in;
}

// Captures warnings and errors for the life of the object.
struct LogCapture {
  std::vector<std::string> lines;
  Log::Sink previous;
  LogCapture() {
    previous = Log::SetSink([this](LogLevel level, const std::string& m) {
      if (level != LogLevel::Info) lines.push_back(m);
    });
  }
  ~LogCapture() { Log::SetSink(previous); }
  bool Has(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::string All() const {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
};

struct NavScene : ::testing::Test {
  Engine engine;
  NavigationSystem* nav = nullptr;

  NavScene() {
    RegisterNavTypes();
    NavMeshCache::Clear();
    nav = engine.AddSystem<NavigationSystem>();
  }

  NavMeshDataInstance Install(const std::vector<NavMeshBox>& boxes) {
    NavMeshData* d = NavMeshData::Create(InputOf(boxes));
    EXPECT_NE(d, nullptr);
    return NavMesh::AddNavMeshData(d);
  }

  NavMeshAgent* MakeAgent(const Vec3& at, const std::string& name = "agent") {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }

  void Run(float seconds) { engine.RunSeconds(seconds, kDt); }
  // Runs until `done` or the time is up; returns the seconds taken (or the limit).
  template <class F>
  float RunUntil(float limit, F&& done) {
    float t = 0.f;
    while (t < limit && !done()) {
      engine.Frame(kDt);
      t += kDt;
    }
    return t;
  }
};

}  // namespace navtest
