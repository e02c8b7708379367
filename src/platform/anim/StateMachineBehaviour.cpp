/*
 * Makes state behaviours by type name and fills their fields from text. A registry maps each name
 * to a function that makes a new instance. To set a field, SetField passes a TextSetter to the
 * behaviour's own Fields, which offers its fields by name; the setter converts the text for the
 * one that matches and keeps any error as a message for SetField to return.
 */
#include "platform/anim/StateMachineBehaviour.h"

#include <charconv>
#include <cstring>
#include <map>

#include "platform/core/NumberText.h"

namespace {
// The map is built on the first call, so a registration that runs during static initialisation
// still finds it constructed.
std::map<std::string, StateBehaviours::Factory>& factories() {
  static std::map<std::string, StateBehaviours::Factory> m;
  return m;
}

bool ParseFloat(const std::string& s, float& out) { return NumberText::Parse(s, out); }
// The whole text must be a number: for "2.5" parsing stops at the point, short of the end, so the
// result is false.
bool ParseInt(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// Sets the one field called `target` from text; every other field is left alone.
class TextSetter final : public FieldVisitor {
 public:
  // Keeps references to both strings, so they must outlive the setter.
  TextSetter(const std::string& target, const std::string& value) : _target(target), _value(value) {}
  bool found = false;
  std::string error;

  void Field(const char* n, bool& v) override {
    if (!Mine(n)) return;
    if (_value == "true") v = true;
    else if (_value == "false") v = false;
    else error = "expected true or false, got \"" + _value + "\"";
  }
  void Field(const char* n, int& v) override {
    if (Mine(n) && !ParseInt(_value, v)) error = "expected a whole number, got \"" + _value + "\"";
  }
  void Field(const char* n, float& v) override {
    if (Mine(n) && !ParseFloat(_value, v)) error = "expected a number, got \"" + _value + "\"";
  }
  void Field(const char* n, std::string& v) override {
    if (Mine(n)) v = _value;
  }
  // Stores the position of the exactly matching name: "Less" of AnimatorConditionMode gives 3.
  void EnumField(const char* n, int& v, const EnumDesc& d) override {
    if (!Mine(n)) return;
    for (int i = 0; i < d.count; ++i)
      if (_value == d.names[i]) {
        v = i;
        return;
      }
    error = "\"" + _value + "\" is not one of its names";
  }
  void Field(const char* n, Color&) override { Unsupported(n); }
  void Field(const char* n, Vec2&) override { Unsupported(n); }
  void Field(const char* n, Vec3&) override { Unsupported(n); }
  void Field(const char* n, Quat&) override { Unsupported(n); }
  void Field(const char* n, LayerMask&) override { Unsupported(n); }
  void Field(const char* n, FloatCurve&) override { Unsupported(n); }
  void RefField(const char* n, RefBase&, const TypeDesc&) override { Unsupported(n); }
  void AssetField(const char* n, RefBase&, const TypeDesc&) override { Unsupported(n); }
  void ListField(const char* n, ListAdapter&) override { Unsupported(n); }
  void StructField(const char* n, StructAdapter&) override { Unsupported(n); }

 private:
  // Claims only the first field with the target name. `found` is set before the text is converted,
  // so a bad value or an unsupported type is reported as that field's error, not as a missing
  // field.
  bool Mine(const char* n) {
    if (found || _target != n) return false;
    found = true;
    return true;
  }
  void Unsupported(const char* n) {
    if (Mine(n)) error = "only bool, int, float, string and enum fields can be set on a state behaviour";
  }
  const std::string& _target;
  const std::string& _value;
};
}  // namespace

// Adding a name again replaces its earlier factory.
void StateBehaviours::Add(const char* name, Factory f) { factories()[name] = f; }

std::unique_ptr<StateMachineBehaviour> StateBehaviours::Create(const std::string& name) {
  auto it = factories().find(name);
  return it == factories().end() ? nullptr : it->second();
}

bool StateBehaviours::IsRegistered(const std::string& name) { return factories().count(name) != 0; }

std::string StateBehaviours::SetField(StateMachineBehaviour& b, const std::string& field, const std::string& value) {
  TextSetter setter(field, value);
  b.Fields(setter);
  if (!setter.found) return std::string("no field \"") + field + "\" on " + b.TypeName();
  if (!setter.error.empty()) return std::string("field \"") + field + "\" of " + b.TypeName() + ": " + setter.error;
  return {};
}
