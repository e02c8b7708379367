/*
 * Creates, activates, looks up and copies scene objects, leaving the registering, waking and
 * destroying to the current Engine. An object counts as active only when its own flag and those of
 * all its ancestors are set, and SetActive calls the engine only when that combined state changes.
 * Prototypes stop short of component registration and activation. The look-ups scan the engine's
 * live objects afresh on each call.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  Engine& e = Engine::Current();
  // A prototype parent makes the child a prototype too, and returning here skips activation.
  if (parent && parent->gameObject()->isPrototype()) return e.NewObject(name, parent, true);
  GameObject* g = e.NewObject(name, parent, false);
  if (g->activeInHierarchy()) e.ActivateTree(g);
  return g;
}

GameObject* GameObject::CreatePrototype(const std::string& name, Transform* parent) {
  return Engine::Current().NewObject(name, parent, true);
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = _transform; t; t = t->parent())
    if (!t->gameObject()->_activeSelf) return false;
  return true;
}

// The flag is read from the root alone, so the answer for a child follows whichever hierarchy it
// is in now.
bool GameObject::survivesSceneLoad() const { return _transform->root()->gameObject()->_survivor; }

void GameObject::SetActive(bool active) {
  if (active == _activeSelf) return;
  // Sampled before and after the flag changes. Under an inactive parent both samples are false, so
  // the flag is stored and no tree call is made. The flag is written before those calls, so code
  // they run sees the new state.
  const bool wasActive = activeInHierarchy();
  _activeSelf = active;
  if (_prototype || !Engine::HasCurrent()) return;
  const bool isActive = activeInHierarchy();
  if (wasActive && !isActive) Engine::Current().DeactivateTree(this);
  if (!wasActive && isActive) Engine::Current().ActivateTree(this);
}

Component* GameObject::AddComponentByName(const std::string& typeName) {
  auto c = TypeRegistry::CreateComponent(typeName);
  if (!c) return nullptr;
  Component* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  if (dynamic_cast<Transform*>(c.get())) {
    Log::Error("GameObject '" + name + "': a second Transform cannot be added");
    return;
  }
  Component* raw = c.get();
  raw->_gameObject = this;
  _components.push_back(std::move(c));
  // A prototype just stores the component, with no registration and no Awake.
  if (_prototype) return;
  Engine& e = Engine::Current();
  e.RegisterComponent(raw);
  // On an inactive object the component is registered but not awoken here.
  if (activeInHierarchy()) {
    // Set before the call, so code running inside Awake already finds the component marked.
    raw->_awoken = true;
    raw->Awake();
    // Awake may have destroyed or disabled it.
    if (raw->_enabled && !raw->_enabledNotified && activeInHierarchy()) e.NotifyEnable(raw);
  }
}

GameObject* GameObject::Find(const std::string& n) {
  // The first match wins when several active objects share the name; inactive ones are passed
  // over.
  for (GameObject* g : AllGameObjects())
    if (g->name == n && g->activeInHierarchy()) return g;
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& t) {
  for (GameObject* g : AllGameObjects())
    if (g->tag == t && g->activeInHierarchy()) return g;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
  std::vector<GameObject*> out;
  for (GameObject* g : AllGameObjects())
    if (g->tag == t && g->activeInHierarchy()) out.push_back(g);
  return out;
}

std::vector<GameObject*> AllGameObjects() { return Engine::Current().liveObjects(); }

void Destroy(Object* object, float delay) {
  if (object) Engine::Current().DestroyDeferred(object, delay);
}

void DestroyImmediate(Object* object) {
  if (object) Engine::Current().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* go) {
  if (go) Engine::Current().MarkSurvivor(go);
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  return Engine::Current().InstantiateTree(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Engine::Current().InstantiateTree(original, parent, false, &position, &rotation);
}

Component* InstantiateComponent(const Component* original, Transform* parent, const Vec3* position,
                                const Quat* rotation) {
  if (!original || !original->gameObject()) return nullptr;
  const GameObject* src = original->gameObject();
  // The slot tells apart components of the same type: for the second of two in slots 1 and 2,
  // index is 2 and the copy's slot 2 is tried first. If the original is not found in the list,
  // index ends at the list's size.
  size_t index = 0;
  for (; index < src->components().size(); ++index)
    if (src->components()[index].get() == original) break;
  GameObject* copy = Engine::Current().InstantiateTree(src, parent, false, position, rotation);
  if (!copy) return nullptr;
  // The copy may lack a component whose type could not be made; match by type name.
  if (index < copy->components().size() &&
      std::string(copy->components()[index]->TypeName()) == original->TypeName())
    return copy->components()[index].get();
  // Reached when that slot is out of range or holds another type; takes the first component whose
  // type name matches. Wrapping the name in std::string compares the text, not the pointers.
  for (auto& c : copy->components())
    if (std::string(c->TypeName()) == original->TypeName()) return c.get();
  return nullptr;
}
