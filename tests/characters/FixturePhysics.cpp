#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace chartest {
void AddPhysicsWorld(Engine& engine) { engine.AddSystem<PhysicsWorld>(); }
void AddBox(GameObject* g, const Vec3& size, bool trigger) {
  auto* col = g->AddComponent<BoxCollider>();
  col->size = size;
  col->isTrigger = trigger;
}
void AddTriggerBox(GameObject* g, const Vec3& size) { AddBox(g, size, true); }
}  // namespace chartest
