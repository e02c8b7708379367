/*
 * Turns JSON into object fields and object fields back into JSON, through one pair of visitors.
 * Each reader method obtains its value through Take, checks its shape and range, and assigns only
 * what passed; problems collect in a shared Problems list under a JSON pointer, so reading carries
 * on past a bad field. Nested structs push a scope that remembers which keys were asked for, and
 * when a scope is finished its leftover keys are reported as unknown. The writer mirrors this with
 * a stack of open containers, where Slot supplies the place for the next value. References are
 * resolved by a ReferenceResolver on reading and turned into paths by ReferenceToJson on writing.
 */
#include "platform/data/JsonFields.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/core/Asset.h"
#include "platform/core/NumberText.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/data/AssetDatabase.h"

// ---- messages --------------------------------------------------------------------

void Problems::Add(const std::string& pointer, const std::string& message) {
  // The empty pointer means the whole document, so it is printed as "/" to keep the message
  // readable.
  lines.push_back(file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + message);
}

// Appends one key in JSON Pointer form. Working character by character means the '~' of an
// inserted escape is never escaped again: key "a/b~c" under "/fields" gives "/fields/a~1b~0c".
std::string PointerStep(const std::string& pointer, const std::string& key) {
  std::string out = pointer + "/";
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string PointerStep(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

std::string Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "a list of " + std::to_string(value.size());
    case Json::value_t::string: {
      // Invalid UTF-8 is replaced here, because the default handler of dump() throws and would
      // turn an error message into an exception.
      std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
      // The length counts the opening quote, and the cut loses the closing one, so a quote is put
      // back: 39 characters plus four make 43 at most.
      if (s.size() > 42) s = s.substr(0, 39) + "...\"";
      return s;
    }
    default:
      return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

namespace {
std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

// Builds the path from the topmost ancestor, with that root's own name in front: a Leaf under
// Child under Root gives "Root/Child/Leaf". For the root itself the relative part is empty, and
// the name stands alone without a trailing slash.
std::string ObjectPath(const GameObject* g) {
  const Transform* root = g->transform()->root();
  const std::string rel = g->transform()->PathFrom(root);
  return rel.empty() ? root->gameObject()->name : root->gameObject()->name + "/" + rel;
}

std::string FloatText(float f) {
  return NumberText::Format(f);
}

// A float as the shortest decimal that reads back to the same float, so that dumps
// show 0.1 rather than 0.10000000149011612.
Json FloatJson(float f) {
  // JSON has no notation for NaN or infinity, so these become null.
  if (!std::isfinite(f)) return nullptr;
  // The detour through text yields the double nearest to the short decimal; converting f directly
  // would carry the float's rounding error into the dump.
  return std::strtod(FloatText(f).c_str(), nullptr);
}
}  // namespace

// Narrows a found object to something the field's type accepts: the object itself, the component
// named, or else the first component that fits. Returns nullptr with `error` filled in on failure,
// and leaves `error` untouched on success. `where` only serves the messages.
Object* PickReferenceTarget(Object* found, const std::string& where, const std::string& component,
                            const TypeDesc& type, std::string& error) {
  if (!found) {
    error = "nothing at " + where;
    return nullptr;
  }
  auto* go = dynamic_cast<GameObject*>(found);
  if (!go) {
    // Only a GameObject holds components, so naming one on any other object is an error even if
    // the object itself would fit the type.
    if (!component.empty()) {
      error = where + " is a " + found->TypeName() + " and has no components";
      return nullptr;
    }
    if (type.isInstance(found)) return found;
    error = where + " is a " + found->TypeName() + ", expected a " + type.name;
    return nullptr;
  }
  // An explicit component name rules out any fallback: when that component is absent or of the
  // wrong type, the reference fails even if a sibling would have fitted.
  if (!component.empty()) {
    for (auto& c : go->components())
      if (component == c->TypeName()) {
        if (type.isInstance(c.get())) return c.get();
        error = "component " + component + " on " + where + " is not a " + type.name;
        return nullptr;
      }
    error = where + " has no component " + component;
    return nullptr;
  }
  // The GameObject is tried before its components, so a field that accepts GameObjects gets the
  // object. Otherwise the first match in component order wins, and an author who needs a different
  // one must name it.
  if (type.isInstance(go)) return go;
  for (auto& c : go->components())
    if (type.isInstance(c.get())) return c.get();
  error = where + " has no component of type " + type.name;
  return nullptr;
}

// ---- reader ------------------------------------------------------------------------

JsonFieldReader::JsonFieldReader(const Json& object, std::string pointer, Problems& problems,
                                 ReferenceResolver* resolver, std::string ownerType)
    : _problems(problems), _resolver(resolver) {
  // Only the address of the JSON is kept, so the document must outlive the reader. This first
  // scope stays at the bottom of the stack for Finish().
  _scopes.push_back({&object, std::move(pointer), std::move(ownerType), {}, {}});
}

// Call this once, after the fields have been visited: keys count as unknown until some Field call
// has asked for them, and a second call would report the same keys again.
void JsonFieldReader::Finish() {
  if (!_scopes.empty()) FinishScope(_scopes.front());
}

void JsonFieldReader::FinishScope(const Scope& s) {
  // A value that is not an object has no keys to compare, and it.key() below is valid only for
  // objects.
  if (!s.object->is_object()) return;
  for (auto it = s.object->begin(); it != s.object->end(); ++it) {
    if (std::find(s.used.begin(), s.used.end(), it.key()) != s.used.end()) continue;
    std::string known = s.known.empty() ? "it has no fields" : "its fields: " + JoinNames(s.known);
    _problems.Add(PointerStep(s.pointer, it.key()), "unknown field '" + it.key() + "' of " + s.ownerType + " (" +
                                                        known + ")");
  }
}

// Fetches the JSON for a field and sets `pointer` to its location. A null result means there is
// nothing to read, and callers then return without touching their variable, so an omitted field
// keeps the value it had.
const Json* JsonFieldReader::Take(const char* name, std::string& pointer) {
  // An empty name stands for the current list element, which ListField has placed in _element.
  // Clearing it on the way out lets each element be taken once, and a list nested inside can then
  // use the same member for its own elements.
  if (name[0] == '\0') {
    const Json* e = _element;
    _element = nullptr;
    pointer = _elementPointer;
    return e;
  }
  Scope& s = _scopes.back();
  // The name is noted even when the key is absent, so that the unknown-field message can list what
  // the type offers. The search keeps a field visited twice from being listed twice.
  if (std::find(s.known.begin(), s.known.end(), name) == s.known.end()) s.known.push_back(name);
  if (!s.object->is_object()) return nullptr;
  auto it = s.object->find(name);
  if (it == s.object->end()) return nullptr;
  // Marked as used before its type is checked, so a field with a wrong value gets one message and
  // is not also called unknown.
  s.used.push_back(name);
  pointer = PointerStep(s.pointer, name);
  return &*it;
}

void JsonFieldReader::Expected(const std::string& pointer, const std::string& what, const Json& got) {
  _problems.Add(pointer, "expected " + what + ", got " + Describe(got));
}

// `out` is written only on success. Returns false after reporting the problem itself, so callers
// need not add another message.
bool JsonFieldReader::ReadFloat(const Json& j, const std::string& pointer, float& out) {
  if (!j.is_number()) {
    Expected(pointer, "a number", j);
    return false;
  }
  const double d = j.get<double>();
  // The range is checked as a double, since converting a double beyond the float range is
  // undefined: 1e39 is refused here and never reaches the cast.
  if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) {
    Expected(pointer, "a number in float range", j);
    return false;
  }
  out = float(d);
  return true;
}

// The pattern shared by the Field overloads: nothing to read leaves the variable alone, and a
// wrong type is reported and also leaves it alone. There is no coercion, so 1 is not accepted as
// true.
void JsonFieldReader::Field(const char* name, bool& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (j->is_boolean())
    v = j->get<bool>();
  else
    Expected(p, "true or false", *j);
}

void JsonFieldReader::Field(const char* name, int& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  // Unsigned values must be tested first, because is_number_integer() is also true for them and
  // reading a huge one as int64_t would wrap: 18446744073709551615 would turn into -1 and pass as
  // a valid int.
  if (j->is_number_unsigned()) {
    const auto u = j->get<uint64_t>();
    if (u <= uint64_t(INT_MAX)) {
      v = int(u);
      return;
    }
  } else if (j->is_number_integer()) {
    const auto i = j->get<int64_t>();
    if (i >= INT_MIN && i <= INT_MAX) {
      v = int(i);
      return;
    }
  } else if (j->is_number_float()) {
    const double d = j->get<double>();
    // Whole numbers in decimal notation are welcome: 3.0 and 1e3 are read as 3 and 1000, while 3.5
    // is refused. The bounds come before the cast because an out-of-range conversion to int is
    // undefined.
    if (std::isfinite(d) && d == std::floor(d) && d >= double(INT_MIN) && d <= double(INT_MAX)) {
      v = int(d);
      return;
    }
  }
  Expected(p, "an integer", *j);
}

void JsonFieldReader::Field(const char* name, float& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  float f;
  if (ReadFloat(*j, p, f)) v = f;
}

void JsonFieldReader::Field(const char* name, std::string& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (j->is_string())
    v = j->get<std::string>();
  else
    Expected(p, "a string", *j);
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts '#' with six or eight hex digits in either case. `out` is set only when every digit is
// valid, and alpha stays 1 in the six-digit form: "#FF8000" gives 1, 128/255 (about 0.502), 0 and
// 1.
bool ParseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float ch[4] = {0.f, 0.f, 0.f, 1.f};
  // `i` counts hex digits after the '#', two per channel, so i / 2 is the channel. With 7
  // characters it takes the values 0, 2 and 4, and the last pair read is s[5] and s[6].
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i / 2] = float(hi * 16 + lo) / 255.f;
  }
  out = Color(ch[0], ch[1], ch[2], ch[3]);
  return true;
}
}  // namespace

void JsonFieldReader::Field(const char* name, Color& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  const char* what = "a colour: [r, g, b], [r, g, b, a] with channels in 0..1, or \"#RRGGBB\" / \"#RRGGBBAA\"";
  if (j->is_string()) {
    Color c;
    if (ParseHexColor(j->get<std::string>(), c))
      v = c;
    else
      Expected(p, what, *j);
    return;
  }
  if (!j->is_array() || (j->size() != 3 && j->size() != 4)) {
    Expected(p, what, *j);
    return;
  }
  float ch[4] = {0.f, 0.f, 0.f, 1.f};
  bool ok = true;
  // Goes through every channel even after a failure, so one load reports all the bad ones; the
  // colour is assigned only if none failed.
  for (size_t i = 0; i < j->size(); ++i) {
    const std::string ep = PointerStep(p, i);
    if (!ReadFloat((*j)[i], ep, ch[i])) {
      ok = false;
    } else if (ch[i] < 0.f || ch[i] > 1.f) {
      Expected(ep, "a colour channel in 0..1", (*j)[i]);
      ok = false;
    }
  }
  if (ok) v = Color(ch[0], ch[1], ch[2], ch[3]);
}

void JsonFieldReader::Field(const char* name, Vec2& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (!j->is_array() || j->size() != 2) return Expected(p, "a 2D vector [x, y]", *j);
  Vec2 out;
  // The && stops at the first failure, so a bad x is reported without looking at y. The temporary
  // keeps `v` from being half updated.
  if (ReadFloat((*j)[0], PointerStep(p, 0), out.x) && ReadFloat((*j)[1], PointerStep(p, 1), out.y)) v = out;
}

void JsonFieldReader::Field(const char* name, Vec3& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (!j->is_array() || j->size() != 3) return Expected(p, "a 3D vector [x, y, z]", *j);
  Vec3 out;
  bool ok = true;
  // ReadFloat stands to the left of `&& ok` on purpose: swapped, the short circuit would skip the
  // remaining components after the first bad one and their problems would go unreported.
  for (int i = 0; i < 3; ++i) ok = ReadFloat((*j)[size_t(i)], PointerStep(p, size_t(i)), out[i]) && ok;
  if (ok) v = out;
}

void JsonFieldReader::Field(const char* name, Quat& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (!j->is_array() || j->size() != 3) return Expected(p, "a rotation as Euler angles in degrees [x, y, z]", *j);
  Vec3 e;
  bool ok = true;
  for (int i = 0; i < 3; ++i) ok = ReadFloat((*j)[size_t(i)], PointerStep(p, size_t(i)), e[i]) && ok;
  // Rotations are authored as three Euler angles, not as four quaternion components; the writer
  // converts back with EulerFromQuat.
  if (ok) v = QuatFromEuler(e);
}

void JsonFieldReader::Field(const char* name, LayerMask& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (j->is_string() && j->get<std::string>() == "Everything") {
    v = LayerMask::All();
    return;
  }
  if (j->is_string() && j->get<std::string>() == "Nothing") {
    v = LayerMask{};
    return;
  }
  if (!j->is_array()) return Expected(p, "a list of layer names, \"Everything\" or \"Nothing\"", *j);
  LayerMask m;
  bool ok = true;
  for (size_t i = 0; i < j->size(); ++i) {
    const Json& e = (*j)[i];
    // An entry that is not a string takes the same -1 path as an unknown name, so both get the
    // message listing the layer names in use.
    const int layer = e.is_string() ? Layers::NameToLayer(e.get<std::string>()) : -1;
    if (layer < 0) {
      std::vector<std::string> named;
      for (int l = 0; l < Layers::Count; ++l)
        if (!Layers::LayerToName(l).empty()) named.push_back(Layers::LayerToName(l));
      Expected(PointerStep(p, i), "a layer name (" + JoinNames(named) + ")", e);
      ok = false;
      continue;
    }
    // One bit per layer index: layers 0 and 3 together give 1 | 8 = 9. An empty list is valid and
    // yields an empty mask, like "Nothing".
    m.value |= 1u << layer;
  }
  if (ok) v = m;
}

void JsonFieldReader::Field(const char* name, FloatCurve& v) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  // A curve may be a bare list of keys or an object with "keys". `keys` and `kp` are redirected
  // together so that messages point at the real location in either form.
  const Json* keys = j;
  std::string kp = p;
  if (j->is_object()) {
    // Stray keys are recorded without stopping, so the problems of the curve keys themselves come
    // out in the same pass.
    for (auto it = j->begin(); it != j->end(); ++it)
      if (it.key() != "keys") _problems.Add(PointerStep(p, it.key()), "unknown field '" + it.key() + "' of a curve (its fields: keys)");
    auto k = j->find("keys");
    if (k == j->end()) return Expected(p, "a curve {\"keys\": [...]}", *j);
    keys = &*k;
    kp = PointerStep(p, "keys");
  }
  if (!keys->is_array()) return Expected(kp, "a list of curve keys", *keys);
  FloatCurve curve;
  bool ok = true;
  // The order matters: a name's index here is its slot in `f`, and the slots are handed to the
  // Keyframe in this same order.
  static const char* kFields[] = {"time", "value", "inTangent", "outTangent"};
  for (size_t i = 0; i < keys->size(); ++i) {
    const Json& k = (*keys)[i];
    const std::string ep = PointerStep(kp, i);
    // What a key leaves out stays 0, so [1, 5] is time 1, value 5 with both tangents 0.
    float f[4] = {0.f, 0.f, 0.f, 0.f};
    if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
      for (size_t c = 0; c < k.size(); ++c) ok = ReadFloat(k[c], PointerStep(ep, c), f[c]) && ok;
    } else if (k.is_object()) {
      for (auto it = k.begin(); it != k.end(); ++it) {
        const auto* at = std::find_if(std::begin(kFields), std::end(kFields), [&](const char* n) { return it.key() == n; });
        if (at == std::end(kFields)) {
          _problems.Add(PointerStep(ep, it.key()),
                        "unknown field '" + it.key() + "' of a curve key (its fields: time, value, inTangent, outTangent)");
          ok = false;
          continue;
        }
        ok = ReadFloat(it.value(), PointerStep(ep, it.key()), f[at - std::begin(kFields)]) && ok;
      }
    } else {
      Expected(ep, "a curve key {\"time\", \"value\", \"inTangent\", \"outTangent\"} or [time, value(, in, out)]", k);
      ok = false;
      continue;
    }
    // Only a step backwards is refused; two keys at the same time are allowed.
    if (!curve.keys.empty() && f[0] < curve.keys.back().time) {
      _problems.Add(PointerStep(ep, "time"), "expected curve keys in order of time, got " + FloatText(f[0]) +
                                                 " after " + FloatText(curve.keys.back().time));
      ok = false;
    }
    // The key is added even when it was out of order, so the next one is compared with it: times
    // 0, 5, 3, 4 give one message, for the 3, and not a second for the 4.
    curve.keys.push_back({f[0], f[1], f[2], f[3]});
  }
  if (ok) v = std::move(curve);
}

// Takes a name, matched exactly, or an index from 0 to count - 1. An unsigned number too large for
// int64_t wraps to a negative one and is refused by the lower bound.
void JsonFieldReader::EnumField(const char* name, int& v, const EnumDesc& desc) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  std::vector<std::string> names(desc.names, desc.names + desc.count);
  if (j->is_string()) {
    const std::string s = j->get<std::string>();
    for (int i = 0; i < desc.count; ++i)
      if (s == desc.names[i]) {
        v = i;
        return;
      }
  } else if (j->is_number_integer()) {
    const auto i = j->get<int64_t>();
    if (i >= 0 && i < desc.count) {
      v = int(i);
      return;
    }
  }
  Expected(p, "one of " + JoinNames(names), *j);
}

// Reads a reference in either form. An explicit null clears it, whereas an omitted field leaves it
// as it was. With `assetField` set, only the "asset" form is accepted.
void JsonFieldReader::ReadReference(const char* name, RefBase& v, const TypeDesc& type, bool assetField) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (j->is_null()) {
    v.Reset();
    return;
  }
  const std::string shape = assetField ? std::string("a reference to a ") + type.name + " {\"asset\": \"path.json\"} or null"
                                       : std::string("a reference to a ") + type.name +
                                             " {\"ref\": \"Path/In/Tree\"(, \"component\": \"Type\")}, "
                                             "{\"asset\": \"templates/File.json\"} or null";
  if (!j->is_object()) return Expected(p, shape, *j);
  std::string ref, asset, component;
  bool hasRef = false, hasAsset = false, ok = true;
  for (auto it = j->begin(); it != j->end(); ++it) {
    const std::string& k = it.key();
    // Picks the string this key fills; null marks a key that has no place in a reference.
    std::string* slot = k == "ref" ? &ref : k == "asset" ? &asset : k == "component" ? &component : nullptr;
    if (!slot) {
      _problems.Add(PointerStep(p, k), "unknown key '" + k + "' in a reference (keys: ref, asset, component)");
      ok = false;
      continue;
    }
    if (!it.value().is_string()) {
      Expected(PointerStep(p, k), "a string", it.value());
      ok = false;
      continue;
    }
    *slot = it.value().get<std::string>();
    if (k == "ref") hasRef = true;
    if (k == "asset") hasAsset = true;
  }
  // The bad keys have been reported one by one, so a further message about the overall shape would
  // add nothing.
  if (!ok) return;
  // Equal flags mean both or neither were given. Exactly one is required, so {"component": "X"}
  // alone is refused too.
  if (hasRef == hasAsset) return Expected(p, shape, *j);
  if (hasRef && assetField)
    return _problems.Add(p, std::string("expected an asset reference {\"asset\": \"path.json\"} for a ") + type.name +
                                ", got a reference to a scene object");
  if (!_resolver) return _problems.Add(p, "references cannot be resolved here");
  std::string error;
  Object* target = hasRef ? _resolver->ResolveObjectPath(ref, component, type, error)
                          : _resolver->ResolveAsset(asset, component, type, error);
  if (!target) {
    _problems.Add(p, "unresolved reference: " + error);
    return;
  }
  v.Set(target);
}

void JsonFieldReader::RefField(const char* name, RefBase& v, const TypeDesc& type) {
  ReadReference(name, v, type, false);
}

void JsonFieldReader::AssetField(const char* name, RefBase& v, const TypeDesc& type) {
  ReadReference(name, v, type, true);
}

void JsonFieldReader::ListField(const char* name, ListAdapter& list) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (!j->is_array()) return Expected(p, "a list", *j);
  // Sized to the JSON up front, so an empty list in the file empties the field. Elements are then
  // read in place, and a bad one does not stop those after it.
  list.Resize(j->size());
  for (size_t i = 0; i < j->size(); ++i) {
    _element = &(*j)[i];
    _elementPointer = PointerStep(p, i);
    list.VisitElement(*this, i);
    // If the visit did not take the element, this keeps it from being picked up by a later unnamed
    // read.
    _element = nullptr;
  }
}

void JsonFieldReader::StructField(const char* name, StructAdapter& s) {
  std::string p;
  const Json* j = Take(name, p);
  if (!j) return;
  if (!j->is_object()) return Expected(p, "an object", *j);
  // From here Take looks up names in the nested object. A struct inside a list has no name of its
  // own, so messages call it a list element.
  _scopes.push_back({j, p, name[0] ? std::string(name) : std::string("a list element"), {}, {}});
  s.VisitFields(*this);
  // The scope is moved out and popped before its leftovers are reported; push and pop must stay
  // paired or the parent's later fields would be looked up in the wrong object.
  Scope done = std::move(_scopes.back());
  _scopes.pop_back();
  FinishScope(done);
}

// ---- writer ------------------------------------------------------------------------

JsonFieldWriter::JsonFieldWriter(Json& out) {
  // Anything but an object is replaced; an existing object keeps its other keys and gains the
  // fields written.
  if (!out.is_object()) out = Json::object();
  _stack.push_back(&out);
}

// Returns the place for the next value. Inside a list the name is ignored and a new null element
// is appended; inside an object the key is created or reused.
Json& JsonFieldWriter::Slot(const char* name) {
  Json& top = *_stack.back();
  if (top.is_array()) {
    top.push_back(nullptr);
    return top.back();
  }
  return top[name];
}

void JsonFieldWriter::Field(const char* n, bool& v) { Slot(n) = v; }
void JsonFieldWriter::Field(const char* n, int& v) { Slot(n) = v; }
void JsonFieldWriter::Field(const char* n, float& v) { Slot(n) = FloatJson(v); }
void JsonFieldWriter::Field(const char* n, std::string& v) { Slot(n) = v; }
void JsonFieldWriter::Field(const char* n, Color& v) {
  Slot(n) = Json::array({FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)});
}
void JsonFieldWriter::Field(const char* n, Vec2& v) { Slot(n) = Json::array({FloatJson(v.x), FloatJson(v.y)}); }
void JsonFieldWriter::Field(const char* n, Vec3& v) {
  Slot(n) = Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
}
void JsonFieldWriter::Field(const char* n, Quat& v) {
  const Vec3 e = EulerFromQuat(v);
  Slot(n) = Json::array({FloatJson(e.x), FloatJson(e.y), FloatJson(e.z)});
}
// Lists the name of each contained layer, falling back to the index for a layer that has no name.
void JsonFieldWriter::Field(const char* n, LayerMask& v) {
  Json names = Json::array();
  for (int l = 0; l < Layers::Count; ++l)
    if (v.Contains(l)) {
      const std::string& ln = Layers::LayerToName(l);
      names.push_back(ln.empty() ? Json(l) : Json(ln));
    }
  Slot(n) = std::move(names);
}
void JsonFieldWriter::Field(const char* n, FloatCurve& v) {
  Json keys = Json::array();
  for (const Keyframe& k : v.keys)
    keys.push_back({{"time", FloatJson(k.time)},
                    {"value", FloatJson(k.value)},
                    {"inTangent", FloatJson(k.inTangent)},
                    {"outTangent", FloatJson(k.outTangent)}});
  Slot(n) = Json{{"keys", std::move(keys)}};
}
void JsonFieldWriter::EnumField(const char* n, int& v, const EnumDesc& desc) {
  // Outside the range there is no name to index, so the raw number is written.
  if (v >= 0 && v < desc.count)
    Slot(n) = desc.names[v];
  else
    Slot(n) = v;
}
void JsonFieldWriter::RefField(const char* n, RefBase& v, const TypeDesc&) { Slot(n) = ReferenceToJson(v.GetObject()); }
void JsonFieldWriter::AssetField(const char* n, RefBase& v, const TypeDesc&) {
  Slot(n) = ReferenceToJson(v.GetObject());
}
void JsonFieldWriter::ListField(const char* n, ListAdapter& list) {
  Json& s = Slot(n);
  s = Json::array();
  // The pointer stays valid while it is on the stack: new values go only into the top container,
  // so the parent cannot grow and move this one until it is popped.
  _stack.push_back(&s);
  for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
  _stack.pop_back();
}
void JsonFieldWriter::StructField(const char* n, StructAdapter& st) {
  Json& s = Slot(n);
  s = Json::object();
  _stack.push_back(&s);
  st.VisitFields(*this);
  _stack.pop_back();
}

// Describes what a reference points at: null for nothing, a path for an asset, and a tree or
// template path for a GameObject or component. Objects that are none of these are identified by
// type and name.
Json ReferenceToJson(Object* o) {
  if (!o) return nullptr;
  if (auto* a = dynamic_cast<Asset*>(o)) {
    // An asset without a path cannot be named by file, so its type and name are given beside a
    // null "asset".
    if (!a->assetPath.empty()) return Json{{"asset", a->assetPath}};
    return Json{{"asset", nullptr}, {"type", a->TypeName()}, {"name", a->name}};
  }
  GameObject* go = dynamic_cast<GameObject*>(o);
  auto* c = dynamic_cast<Component*>(o);
  // A component is located through its owner; the "component" key added at the end tells it apart
  // from a reference to the object itself.
  if (c) go = c->gameObject();
  if (!go) return Json{{"type", o->TypeName()}, {"name", o->name}};
  Json out;
  // A template's root is named by its file, the way it was authored.
  const AssetDatabase* db = Engine::HasCurrent() ? Engine::Current().GetSystem<AssetDatabase>() : nullptr;
  // The lookup yields a path only for the root of a template. A child inside a prototype gets ""
  // and falls through to its tree path, as does everything when no database is available.
  const std::string templatePath = db && go->isPrototype() ? db->TemplatePathOf(go) : std::string();
  if (!templatePath.empty())
    out["asset"] = templatePath;
  else
    out["ref"] = ObjectPath(go);
  if (c) out["component"] = c->TypeName();
  return out;
}
