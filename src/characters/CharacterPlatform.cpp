/*
 * Answers questions about props, and acts on them, for callers that hold only a GameObject. Each
 * function resolves its object through PropOf to a TramplableProp or HoldableProp and forwards to
 * that interface, so the concrete prop components stay unknown here. An object that is no such
 * prop, or null, yields false or an empty string, and actions on it do nothing.
 */
#include "characters/CharacterPlatform.h"

#include "characters/PropContact.h"
#include "figures/PropDescription.h"

namespace CharacterPlatform {

namespace {
// The prop itself, or the prop whose touch volume `g` is.
template <class T>
T* PropOf(GameObject* g) {
  if (!g) return nullptr;
  if (T* p = g->GetComponent<T>()) return p;
  Transform* parent = g->transform()->parent();
  // Climbs one level only, and only from a child named kPropTouchVolume; any other child of a prop
  // does not count as the prop.
  return g->name == kPropTouchVolume && parent ? parent->gameObject()->GetComponent<T>() : nullptr;
}
TramplableProp* Tramplable(GameObject* g) { return PropOf<TramplableProp>(g); }
HoldableProp* Holdable(GameObject* g) { return PropOf<HoldableProp>(g); }
}  // namespace

bool IsDestructible(GameObject* g) { return Tramplable(g) != nullptr; }
bool DestructibleDestroyed(GameObject* g) {
  TramplableProp* p = Tramplable(g);
  // False also covers "not a prop", so it does not by itself mean an intact one.
  return p && p->IsDestroyed();
}
void DestructibleDestruct(GameObject* g, const Vec3& from) {
  if (TramplableProp* p = Tramplable(g)) p->Trample(from);
}
std::string DestructibleEnemyTrigger(GameObject* g) {
  TramplableProp* p = Tramplable(g);
  return p ? p->EnemyAnimationTrigger() : std::string();
}
bool IsThrowable(GameObject* g) { return Holdable(g) != nullptr; }
bool ThrowableDestroyed(GameObject* g) {
  HoldableProp* p = Holdable(g);
  return p && p->IsDestroyed();
}
bool ThrowableIsPickedUp(GameObject* g) {
  HoldableProp* p = Holdable(g);
  return p && p->IsPickedUp();
}
bool ThrowableIsThrown(GameObject* g) {
  HoldableProp* p = Holdable(g);
  return p && p->IsThrown();
}
void ThrowablePickUp(GameObject* g, Transform* hand) {
  if (HoldableProp* p = Holdable(g)) p->PickUp(hand ? hand->gameObject() : nullptr);
}
void ThrowableThrow(GameObject* g) {
  if (HoldableProp* p = Holdable(g)) p->Throw();
}
void ThrowableDrop(GameObject* g) {
  if (HoldableProp* p = Holdable(g)) p->Drop();
}
bool AnyThrowableTaken() {
  // A prop dropped again still counts, because WasEverPickedUp is never cleared.
  for (HoldableProp* p : FindObjectsOfType<HoldableProp>())
    if (p->IsPickedUp() || p->IsThrown() || p->WasEverPickedUp()) return true;
  return false;
}

}  // namespace CharacterPlatform
