#include "characters/CharacterPlatform.h"

#include "flow/Player.h"
#include "platform/core/Operations.h"
#include "platform/nav/CrowdArea.h"  // before CrowdAgent.h, whose fields need it whole
#include "platform/nav/CrowdAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {
Component* ComponentNamed(GameObject* g, const char* typeName) {
  if (!g) return nullptr;
  for (const auto& c : g->components())
    if (std::string(c->TypeName()) == typeName) return c.get();
  return nullptr;
}
}  // namespace

namespace CharacterPlatform {

Transform* FindPlayer() {
  Player* p = FindObjectOfType<Player>();
  return p ? p->transform() : nullptr;
}

void JoinCrowd(GameObject* enemy) {
  CrowdAgent* agent = enemy->GetComponent<CrowdAgent>();
  if (!agent) return;
  if (CrowdArea* area = FindObjectOfType<CrowdArea>()) agent->Join(area);
}

void DisableColliders(GameObject* g) {
  if (!g) return;
  for (Collider* c : g->GetComponents<Collider>()) c->SetEnabled(false);
}

void RemoveColliders(GameObject* g) {
  if (!g) return;
  for (Collider* c : g->GetComponents<Collider>()) {
    c->SetEnabled(false);
    Destroy(c);
  }
}

GameObject* ColliderObject(Collider* c) { return c ? c->gameObject() : nullptr; }

void ApplyImpulse(GameObject* g, const Vec3& impulse) {
  if (Rigidbody* rb = g ? g->GetComponent<Rigidbody>() : nullptr) rb->AddForce(impulse, ForceMode::Impulse);
}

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
