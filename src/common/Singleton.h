// The base of components of which one lives for the whole run (GameManager,
// MaterialManager). Instance() finds the copy in the loaded scenes or makes one on an
// object named after the type. The first copy to be created keeps the slot and
// survives scene loads; any later copy (the one in a reloaded scene) removes its
// whole object at once, before it ever runs.
#pragma once

#include "platform/core/GameObject.h"

template <class T>
class Singleton : public Behaviour {
 public:
  static T* Instance() {
    if (!instance) instance = FindObjectOfType<T>();
    if (!instance) {
      GameObject* go = GameObject::Create(T::StaticTypeName());
      instance = go->template AddComponent<T>();
    }
    return instance.get();
  }
  // The registered copy, without finding or making one (empty when there is none).
  static T* Existing() { return instance.get(); }

  // The creation step; a derived class that extends it calls this first and stops
  // when `IsDuplicate()`.
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (instance && instance.get() != self) {
      _duplicate = true;
      // Switched off so that not even its Start runs before the end of the frame.
      gameObject()->SetActive(false);
      Destroy(gameObject());
      return;
    }
    instance = self;
    DontDestroyOnLoad(gameObject());
  }
  bool IsDuplicate() const { return _duplicate; }

 protected:
  // A Ref: it reads empty once the registered copy is freed (at the end of an
  // Engine's life in tests), so the next Engine starts with an empty slot.
  inline static Ref<T> instance;

 private:
  bool _duplicate = false;
};
