// Components attach to scene objects. Every component gets the lifecycle moments
// Awake, OnEnable, OnDisable and OnDestroy; a Behaviour also has an `enabled`
// switch and the per-frame moments Start, Update and LateUpdate. The engine calls
// them in the order written down in docs/engine.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"

class GameObject;
class Transform;
// Delivered by the physics and input layers; declared here so that components can
// override the moments without the core knowing those layers.
class Collider;
struct Collision;
struct PointerEventData;

class Component : public Object {
 public:
  static constexpr const char* StaticTypeName() { return "Component"; }
  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  // The authored fields, in declaration order (see Fields.h). Derived types call
  // their base's Fields() first when the base has fields of its own.
  virtual void Fields(FieldVisitor& v) {}
  // Checks that need the built object tree (references resolved, sibling components
  // in place): appends one line a problem, "place: what is wrong", the place written
  // as a field path ("controller") or left out. The asset database calls it on every
  // component of a template or scene once the whole file is built, before anything
  // is awake, and refuses the file when anything is added. Does nothing by default.
  virtual void CollectProblems(std::vector<std::string>& out) const {}

  // Lifecycle moments.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics and pointer moments, sent to every component of the object involved.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnPointerDown(const PointerEventData& e) {}
  virtual void OnPointerUp(const PointerEventData& e) {}

  // Behaviours can be switched off; plain components are always on.
  virtual bool IsBehaviour() const { return false; }
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // The engine's lifecycle bookkeeping.
  bool awoken() const { return _awoken; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Behaviour;
  GameObject* _gameObject = nullptr;
  bool _awoken = false;
  bool _enabledNotified = false;  // OnEnable delivered and not yet undone by OnDisable
  bool _started = false;
  bool _enabled = true;  // only Behaviour exposes it
  int32_t _behaviourIndex = -1;  // slot in the engine's update list
};

class Behaviour : public Component {
 public:
  static constexpr const char* StaticTypeName() { return "Behaviour"; }
  bool IsBehaviour() const override { return true; }
  bool enabled() const { return _enabled; }
  // Switches the behaviour; OnEnable/OnDisable follow when its object is active.
  void SetEnabled(bool on);

  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
};
