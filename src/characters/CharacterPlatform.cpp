#include "characters/CharacterPlatform.h"

#include "platform/core/Operations.h"

namespace {
Component* ComponentNamed(GameObject* g, const char* typeName) {
  if (!g) return nullptr;
  for (const auto& c : g->components())
    if (std::string(c->TypeName()) == typeName) return c.get();
  return nullptr;
}
}  // namespace

namespace CharacterPlatform {

bool IsDestructible(GameObject* g) { return ComponentNamed(g, "Destructible") != nullptr; }
bool DestructibleDestroyed(GameObject*) { return false; }
void DestructibleDestruct(GameObject* g) {
  if (Component* d = ComponentNamed(g, "Destructible")) Operations::Invoke(d, "Destruct");
}
std::string DestructibleEnemyTrigger(GameObject*) { return {}; }
bool IsThrowable(GameObject* g) { return ComponentNamed(g, "Throwable") != nullptr; }
bool ThrowableDestroyed(GameObject*) { return false; }
bool ThrowableIsPickedUp(GameObject*) { return false; }
bool ThrowableIsThrown(GameObject*) { return false; }
void ThrowablePickUp(GameObject* g, Transform* hand) {
  if (Component* t = ComponentNamed(g, "Throwable")) Operations::Invoke(t, "PickUp", hand ? hand->gameObject() : nullptr);
}
void ThrowableThrow(GameObject* g) {
  if (Component* t = ComponentNamed(g, "Throwable")) Operations::Invoke(t, "Throw");
}
void ThrowableDrop(GameObject* g) {
  if (Component* t = ComponentNamed(g, "Throwable")) Operations::Invoke(t, "Drop");
}
bool AnyThrowableTaken() { return false; }

}  // namespace CharacterPlatform
