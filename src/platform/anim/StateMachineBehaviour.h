// Behaviours attached to animation states: told when their state is entered and
// when it is left. Data names them by type ("SetWalkSpeedOnAnimationStateEnter")
// and sets their authored fields from text; each animator makes its own instances.
//
// Across a transition the old state is told OnStateExit first, then the new state
// OnStateEnter, both when the transition starts: a behaviour that restores a value
// on exit can never undo the value the next state's behaviour just set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

class Animator;

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual const char* TypeName() const = 0;
  // The authored fields (see Fields.h); bool, int, float, string and enum fields
  // can be set from state-machine data.
  virtual void Fields(FieldVisitor& v) {}
  virtual void OnStateEnter(Animator& animator) {}
  virtual void OnStateExit(Animator& animator) {}
};

namespace StateBehaviours {
using Factory = std::unique_ptr<StateMachineBehaviour> (*)();
void Add(const char* name, Factory f);
template <class T>
void Register() {
  Add(T::StaticTypeName(), []() -> std::unique_ptr<StateMachineBehaviour> { return std::make_unique<T>(); });
}
// nullptr when the name is not registered.
std::unique_ptr<StateMachineBehaviour> Create(const std::string& name);
bool IsRegistered(const std::string& name);
// Sets one field from its text form ("2.5", "true", "Run"); returns an error message,
// empty on success.
std::string SetField(StateMachineBehaviour& b, const std::string& field, const std::string& value);
}  // namespace StateBehaviours
