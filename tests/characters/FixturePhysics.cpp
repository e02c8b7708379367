/*
 * Builds the physics side of a test scene: one function registers the physics world with the
 * engine, and the others put boxes, the ground and villager bodies into it.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VoxelDebris.h"

namespace chartest {
void AddPhysicsWorld(Engine& engine) { engine.AddSystem<PhysicsWorld>(); }
void AddBox(GameObject* g, const Vec3& size, bool trigger) {
  auto* col = g->AddComponent<BoxCollider>();
  col->size = size;
  col->isTrigger = trigger;
}
VoxelDebris& Debris() { return PhysicsWorld::Current()->debris(); }
void AddGround() {
  GameObject* g = GameObject::Create("Ground");
  // The box is 1 unit thick and centred at -0.5, so its top face lies at y = 0.
  g->transform()->SetPosition({0.f, -0.5f, 0.f});
  AddBox(g, {60.f, 1.f, 60.f}, false);
}
bool HasEnabledCollider(GameObject* g) {
  for (Collider* c : g->GetComponents<Collider>())
    if (c->enabled() && !c->IsDestroying()) return true;
  return false;
}
void AddTriggerBox(GameObject* g, const Vec3& size) { AddBox(g, size, true); }
void AddVillagerBody(GameObject* g) {
  auto* body = g->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* col = g->AddComponent<BoxCollider>();
  col->isTrigger = true;
  // A height of 1.6 centred at 0.8 puts the bottom of the volume at the object's origin.
  col->center = {0.f, 0.8f, 0.f};
  col->size = {0.5f, 1.6f, 0.5f};
}
}  // namespace chartest
