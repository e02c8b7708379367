// The base of everything the engine hands out references to (scene objects,
// components, data assets), and the generational handle that keeps those
// references safe: a handle names a slot and the slot's generation, and the
// generation changes when the object is freed, so a stale handle reads empty
// instead of dangling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ObjectHandle {
  uint32_t index = 0;       // slot; 0 is the null handle
  uint32_t generation = 0;  // must equal the slot's generation to be alive
  bool operator==(const ObjectHandle&) const = default;
  explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object();
  static constexpr const char* StaticTypeName() { return "Object"; }
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle handle() const { return _handle; }
  // A stable, unique number for the run (used in state dumps and logs).
  uint64_t instanceId() const { return (uint64_t(_handle.generation) << 32) | _handle.index; }
  // The registered type name ("GameObject", "Rigidbody", "GameManager" ...).
  virtual const char* TypeName() const = 0;

  std::string name;

  // True from Destroy() (or the end of a delayed destroy) until the object is freed.
  bool IsDestroying() const { return _destroying; }

 private:
  friend class Engine;
  friend class ObjectRegistry;
  ObjectHandle _handle;
  bool _destroying = false;
};

// Slot table behind handles. One per process: objects register on construction and
// retire their slot on destruction.
class ObjectRegistry {
 public:
  static Object* Resolve(ObjectHandle h);
  static bool IsAlive(ObjectHandle h) { return Resolve(h) != nullptr; }
  static size_t LiveCount();

 private:
  friend class Object;
  static ObjectHandle Register(Object* o);
  static void Retire(ObjectHandle h);
};

// A reference to an object that may be destroyed. Reads empty once its target is freed.
// T is Object or any class derived from it (GameObject, a component type, an asset type).
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* o) { Set(o); }
  Object* GetObject() const { return _ptr && ObjectRegistry::Resolve(_handle) == _ptr ? _ptr : nullptr; }
  void Set(Object* o) {
    _ptr = o;
    _handle = o ? o->handle() : ObjectHandle{};
  }
  void Reset() { Set(nullptr); }
  ObjectHandle handle() const { return _handle; }
  // True when the reference was set to something (alive or not).
  bool WasSet() const { return _handle.index != 0; }

 protected:
  Object* _ptr = nullptr;
  ObjectHandle _handle;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(T* o) : RefBase(o) {}  // implicit: assigning a pointer is the common case
  Ref& operator=(T* o) {
    Set(o);
    return *this;
  }
  T* get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
};
