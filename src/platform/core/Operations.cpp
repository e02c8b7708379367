/*
 * Keeps a process-wide list of named operations and runs them on components. Add fills the list; a
 * call then looks for an entry whose name matches and whose type the component is, and runs its
 * invoker. OperationCall is the authored side: it resolves its target, chooses the argument and
 * passes both to Operations::Invoke. The Exists functions apply the same match without calling
 * anything.
 */
#include "platform/core/Operations.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace {
struct Entry {
  const TypeDesc* type;
  std::string name;
  Operations::Invoker invoker;
  void* method;
};
std::vector<Entry>& entries() {
  static std::vector<Entry> e;
  return e;
}
}  // namespace

void Operations::Add(const TypeDesc& type, const char* name, Invoker invoker, void* method) {
  // The name is copied, but the type and the method storage are kept as pointers, so both must
  // outlive the list.
  entries().push_back({&type, name, invoker, method});
}

bool Operations::Invoke(Component* target, const std::string& name, const OpArg& arg) {
  if (!target) return false;
  // Entries are tried in registration order. The isInstance test is what makes the invoker's
  // static_cast to its own type valid.
  for (const Entry& e : entries())
    if (e.name == name && e.type->isInstance(target)) {
      e.invoker(target, arg, e.method);
      return true;
    }
  return false;
}

bool Operations::Invoke(GameObject* go, const std::string& name, const OpArg& arg) {
  if (!go) return false;
  for (size_t i = 0; i < go->components().size(); ++i)
    if (Invoke(go->components()[i].get(), name, arg)) return true;
  return false;
}

bool Operations::Exists(Object* object, const std::string& name) {
  auto has = [&](Component* c) {
    for (const Entry& e : entries())
      if (e.name == name && e.type->isInstance(c)) return true;
    return false;
  };
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    for (auto& c : go->components())
      if (has(c.get())) return true;
    return false;
  }
  if (auto* c = dynamic_cast<Component*>(object)) return has(c);
  return false;
}

bool Operations::ExistsForType(const std::string& typeName, const std::string& name) {
  // isInstance needs an actual component, so one is created just to be tested. An unregistered
  // type name gives none and counts as not having the operation.
  auto probe = TypeRegistry::CreateComponent(typeName);
  if (!probe) return false;
  for (const Entry& e : entries())
    if (e.name == name && e.type->isInstance(probe.get())) return true;
  return false;
}

void OperationCall::Fields(FieldVisitor& v) {
  Visit(v, "target", target);
  Visit(v, "operation", operation);
  // This holds the key of the value to use, so its words must match the comparisons in Invoke.
  Visit(v, "argument", argument);
  Visit(v, "bool", boolValue);
  Visit(v, "int", intValue);
  Visit(v, "float", floatValue);
  Visit(v, "string", stringValue);
}

void OperationCall::Invoke(const OpArg& dynamicArg) const {
  Object* t = target.get();
  if (!t) return;  // an empty target is skipped, as an unset reference would be
  // Any word other than the four below, "none" included, leaves the caller's argument in place.
  // The invoker turns an int into a float if needed; other mismatched types reach the method as a
  // default value, such as 0 or an empty string.
  OpArg arg = dynamicArg;
  if (argument == "bool") arg = boolValue;
  else if (argument == "int") arg = intValue;
  else if (argument == "float") arg = floatValue;
  else if (argument == "string") arg = stringValue;
  bool ok = false;
  if (auto* go = dynamic_cast<GameObject*>(t)) ok = Operations::Invoke(go, operation, arg);
  else if (auto* c = dynamic_cast<Component*>(t)) ok = Operations::Invoke(c, operation, arg);
  // Reached only when nothing was called, so t has not been destroyed by the operation and its
  // name can be read.
  if (!ok) Log::Error("operation '" + operation + "' not found on '" + t->name + "'");
}
