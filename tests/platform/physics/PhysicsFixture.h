// A small scene on a real PhysicsWorld: helpers to make grounds, boxes, bodies and
// triggers, and a component that records the contact moments it hears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Register.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// Records OnTriggerEnter / OnCollisionEnter with the other object's name.
class ContactRecorder final : public Component {
  CS_OBJECT(ContactRecorder)

 public:
  std::vector<std::string> triggers;
  std::vector<std::string> collisions;
  std::vector<Collision> collisionData;
  void OnTriggerEnter(Collider* other) override { triggers.push_back(other->gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c.collider->gameObject()->name);
    collisionData.push_back(c);
  }
};

struct PhysicsFixture : ::testing::Test {
  EngineSettings Settings() {
    EngineSettings s;
    s.fixedDeltaTime = 0.02f;
    return s;
  }
  Engine engine{Settings()};
  PhysicsWorld* world = engine.AddSystem<PhysicsWorld>();

  void SetUp() override {
    Log::ResetCounts();
    RegisterPhysicsTypes();
  }
  // The physics settings are process-wide: every test starts from the defaults.
  void TearDown() override {
    Physics::gravity = Vec3(0.f, -9.81f, 0.f);
    Physics::queriesHitTriggers = true;
  }

  GameObject* Ground(float top = 0.f, const char* name = "Ground") {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition({0.f, top - 0.5f, 0.f});
    g->AddComponent<BoxCollider>()->size = {40.f, 1.f, 40.f};
    return g;
  }
  GameObject* Box(const char* name, const Vec3& p, const Vec3& size = Vec3(1.f), int layer = 0) {
    GameObject* g = GameObject::Create(name);
    g->layer = layer;
    g->transform()->SetPosition(p);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  Rigidbody* BodyBox(const char* name, const Vec3& p, const Vec3& size = Vec3(1.f)) {
    GameObject* g = Box(name, p, size);
    return g->AddComponent<Rigidbody>();
  }
  Rigidbody* BodySphere(const char* name, const Vec3& p, float radius = 0.5f) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(p);
    g->AddComponent<SphereCollider>()->radius = radius;
    return g->AddComponent<Rigidbody>();
  }
  // Frames of 0.02 s: one physics step each at a time scale of 1.
  void Run(int frames) { engine.RunFrames(frames, 0.02f); }
};
