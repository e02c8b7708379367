// Scene objects: a name, tag, layer, active flag, a Transform and components.
// Objects are owned by the Engine; hold a Ref<GameObject> across frames, never a
// raw pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class GameObject final : public Object {
  CS_OBJECT(GameObject)

 public:
  // A new active object in the current scene (under `parent` when given).
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  // A template object: never updated, never in a scene, the source of Instantiate().
  // Children created under a prototype are prototypes too.
  static GameObject* CreatePrototype(const std::string& name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  Transform* transform() const { return _transform; }
  std::string tag = "Untagged";
  int layer = 0;

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }
  bool isPrototype() const { return _prototype; }
  bool survivesSceneLoad() const;

  // Adds a component; on an active live object it is awoken and enabled at once.
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  // Adds a component by its registered type name; nullptr if the name is unknown.
  Component* AddComponentByName(const std::string& typeName);
  // Adds a component built elsewhere (the data loader sets fields before attaching).
  void AttachComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth-first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    WalkTree(includeInactive, [&](const GameObject* g) {
      if (!found) found = g->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    WalkTree(includeInactive, [&](const GameObject* g) {
      for (T* t : g->GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // Self first, then each ancestor.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (Transform* t = _transform; t; t = t->parent()) {
      GameObject* g = t->gameObject();
      if (!includeInactive && !g->activeInHierarchy()) continue;
      if (T* c = g->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Scene-wide look-ups (live objects only, in creation order). They are scans.
  static GameObject* Find(const std::string& name);  // active objects only
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  // Walks self and descendants depth-first; `visit` returns false to stop.
  template <class F>
  void WalkTree(bool includeInactive, F&& visit) const {
    WalkImpl(this, includeInactive, visit);
  }

 private:
  friend class Engine;
  friend class Transform;
  GameObject() = default;
  template <class F>
  static bool WalkImpl(const GameObject* g, bool includeInactive, F& visit) {
    if (!includeInactive && !g->activeInHierarchy()) return true;
    if (!visit(g)) return false;
    for (Transform* c : g->_transform->children())
      if (!WalkImpl(c->gameObject(), includeInactive, visit)) return false;
    return true;
  }

  Transform* _transform = nullptr;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _prototype = false;
  bool _survivor = false;  // DontDestroyOnLoad (set on a root)
  bool _everActive = false;
  size_t _objectIndex = 0;  // slot in the engine's object list
};

template <class T>
T* Component::GetComponent() const {
  return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

// ---- Scene-wide operations ----------------------------------------------------

// Destroys a GameObject (with its subtree) or a single Component at the end of the
// frame, or after `delay` seconds of scaled time.
void Destroy(Object* object, float delay = 0.f);
// Destroys at once, with OnDisable/OnDestroy: for tools, tests and construction steps
// that must not leave a half-built object for a frame; game rules use Destroy().
void DestroyImmediate(Object* object);
// Marks the root of `go`'s hierarchy to survive scene loads.
void DontDestroyOnLoad(GameObject* go);

// Deep copy of a live object or a template, with fresh identities. References inside
// the copied tree point into the copy. The copy is live (awoken and enabled when
// active) unless `parent` is a template.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// The same for a component: copies its object and returns the copy's matching component.
Component* InstantiateComponent(const Component* original, Transform* parent, const Vec3* position,
                                const Quat* rotation);
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
  return static_cast<T*>(InstantiateComponent(original, parent, nullptr, nullptr));
}
template <class T>
T* Instantiate(const T* original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
  return static_cast<T*>(InstantiateComponent(original, parent, &position, &rotation));
}

// All live objects, in creation order (templates excluded). A copy: safe to keep
// iterating while objects are created.
std::vector<GameObject*> AllGameObjects();

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (GameObject* g : AllGameObjects()) {
    if (!includeInactive && !g->activeInHierarchy()) continue;
    if (T* c = g->GetComponent<T>()) {
      if (includeInactive || !c->IsBehaviour() || c->isActiveAndEnabled()) return c;
    }
  }
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (GameObject* g : AllGameObjects()) {
    if (!includeInactive && !g->activeInHierarchy()) continue;
    for (T* c : g->GetComponents<T>())
      if (includeInactive || !c->IsBehaviour() || c->isActiveAndEnabled()) out.push_back(c);
  }
  return out;
}
