/*
 * Copies a prototype's colliders and child groups onto this object, then hands the copies to the
 * components beside it. Awake() does this once, and references that are already set win over the
 * built ones.
 */
#include "props/PropModel.h"

#include "figures/PropBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "props/Crate.h"
#include "props/Destructible.h"
#include "props/Throwable.h"

void PropModel::Fields(FieldVisitor& v) { Visit(v, "model", model); }

void PropModel::Awake() {
  // Without a model or a prototype _built stays false and the object is left untouched.
  if (_built || !model) return;
  GameObject* proto = PropBuilder::GetPrototype(*model);  // logs why when it cannot
  if (!proto) return;
  _built = true;
  GameObject* root = gameObject();
  Transform* rt = root->transform();
  for (BoxCollider* src : proto->GetComponents<BoxCollider>()) {
    auto* c = root->AddComponent<BoxCollider>();
    c->center = src->center;
    c->size = src->size;
  }
  GameObject* normal = nullptr;
  GameObject* broken = nullptr;
  GameObject* parachute = nullptr;
  for (Transform* child : proto->transform()->children()) {
    const std::string& name = child->gameObject()->name;
    Transform* authored = rt->Find(name);
    GameObject* copy = Instantiate(child->gameObject(), authored ? authored : rt, false);
    // Groups are matched by exact name; others are copied but not wired to anything. For an
    // authored parachute the outer object is kept, not the copy inside it, so hiding it hides
    // both.
    if (name == "NormalState") normal = copy;
    else if (name == "DestroyedState") broken = copy;
    else if (name == "Parachute") parachute = authored ? authored->gameObject() : copy;
  }
  if (auto* d = root->GetComponent<Destructible>()) {
    if (!d->normalState) d->normalState = normal;
    if (!d->destroyedState) d->destroyedState = broken;
  }
  if (auto* t = root->GetComponent<Throwable>()) {
    if (!t->normalState) t->normalState = normal;
    if (!t->destroyedState) t->destroyedState = broken;
  }
  if (auto* c = root->GetComponent<Crate>(); c && !c->parachute && parachute) c->parachute = parachute;
}
