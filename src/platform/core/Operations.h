// Public operations that data can call by name: button handlers, listeners of event
// channels, animation events. A type lists its operations once in its subsystem's
// Register.cpp:
//
//   Operations::Register<GameManager>("LoadScene", &GameManager::LoadScene);
//   Operations::Register<Fader>("FadeTo", &Fader::FadeTo);   // one float argument
//
// and data names them ({"target": {"ref": "UI/Win"}, "operation": "Show"}).
#pragma once

#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

class Component;
class GameObject;

// The argument an operation is called with: none, or one value.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Color, Object*>;

namespace Operations {
using Invoker = void (*)(Component* target, const OpArg& arg, void* method);

void Add(const TypeDesc& type, const char* name, Invoker invoker, void* methodStorage);

template <class T>
void Register(const char* name, void (T::*method)()) {
  using M = void (T::*)();
  // One slot per registration, alive for the run; a deque never moves its elements.
  static std::deque<M> keep;
  keep.push_back(method);
  Add(TypeOf<T>(), name, [](Component* c, const OpArg&, void* m) { (static_cast<T*>(c)->*(*static_cast<M*>(m)))(); },
      &keep.back());
}

template <class T, class A>
void Register(const char* name, void (T::*method)(A)) {
  using M = void (T::*)(A);
  using Arg = std::decay_t<A>;
  static std::deque<M> keep;
  keep.push_back(method);
  Add(TypeOf<T>(), name,
      [](Component* c, const OpArg& arg, void* m) {
        Arg value{};
        if constexpr (std::is_pointer_v<Arg>) {
          if (auto* o = std::get_if<Object*>(&arg)) value = dynamic_cast<Arg>(*o);
        } else if (auto* p = std::get_if<Arg>(&arg)) {
          value = *p;
        } else if constexpr (std::is_same_v<Arg, float>) {
          if (auto* i = std::get_if<int>(&arg)) value = float(*i);
        }
        (static_cast<T*>(c)->*(*static_cast<M*>(m)))(value);
      },
      &keep.back());
}

// Calls the named operation on `target` (the first registration whose type the target
// is). Returns false when the target has no such operation.
bool Invoke(Component* target, const std::string& name, const OpArg& arg = {});
// Calls it on the first component of `go` that has it.
bool Invoke(GameObject* go, const std::string& name, const OpArg& arg = {});
// True when a component of `object` (a GameObject or a Component) has the operation.
bool Exists(Object* object, const std::string& name);
// Whether a component of the named registered type would have the operation.
bool ExistsForType(const std::string& componentTypeName, const std::string& name);
}  // namespace Operations

// One authored call: a target (a GameObject or one of its components), an operation
// name, and an optional fixed argument.
struct OperationCall {
  Ref<Object> target;
  std::string operation;
  // A fixed argument: used when `argument` is not "none". One of
  // "none", "bool", "int", "float", "string".
  std::string argument = "none";
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0.f;
  std::string stringValue;

  void Fields(FieldVisitor& v);
  // Calls the operation with the fixed argument, or with `dynamicArg` when the
  // argument is "none" (event channels pass their colour or object this way).
  void Invoke(const OpArg& dynamicArg = {}) const;
};

// A list of authored calls, run in order (the listeners' responses, button clicks).
struct EventResponse {
  std::vector<OperationCall> calls;
  void Fields(FieldVisitor& v) { Visit(v, "calls", calls); }
  void Invoke(const OpArg& dynamicArg = {}) const {
    for (const OperationCall& c : calls) c.Invoke(dynamicArg);
  }
  bool empty() const { return calls.empty(); }
};
