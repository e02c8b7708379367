/*
 * Turns JSON files below an assets root into data assets, templates, scenes and layer names, and
 * keeps one entry per normalised path. Requests from the engine and references between files meet
 * in LoadEntry, which reads the text, registers the entry as loading and hands it to BuildEntry.
 * For an object tree BuildEntry drives a Loader in a fixed order: build the objects, fill the
 * fields, then ask the components for problems. A nested template or an asset reference re-enters
 * LoadEntry in the middle of that work, so the loading flag and the _building stack must be right
 * before any recursion. Problems are gathered as lines, and a file with even one is refused whole.
 */
#include "platform/data/AssetDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/JsonFields.h"

namespace fs = std::filesystem;

#ifndef CHROMASHOT_SOURCE_DIR
// Without a definition from the build, the fallback root becomes "./assets", relative to the
// working directory.
#define CHROMASHOT_SOURCE_DIR "."
#endif

// What is known about one path. After a load either `failed` is set and `problems` says why, or
// `asset` or `root` holds the result. The map owns entries through unique_ptr, so a reference to
// one stays good while recursive loads add others.
struct AssetDatabase::Entry {
  Kind kind = Kind::Missing;
  // Set before the build starts and cleared by LoadEntry or Fail. A file that refers back to this
  // one finds the entry with the flag set and gets what exists so far instead of starting a second
  // load.
  bool loading = false;
  // A failed entry stays in the map, so asking again gives the same refusal without reading the
  // file a second time.
  bool failed = false;
  std::vector<std::string> problems;
  std::unique_ptr<Asset> pendingAsset;  // while its fields are read
  Asset* asset = nullptr;               // adopted by the Engine once loaded
  Ref<GameObject> root;                 // template prototype root, or a scene's holder
  Ref<GameObject> holder;               // while a template is built
  // This and treeDepth are measured once the template is finished; Nest uses them to check the
  // limits before it copies anything.
  size_t objectCount = 0;               // objects in a template's tree
  int treeDepth = 0;                    // levels below a template's root
};

namespace {
// Deeper object trees than this are refused rather than risking the stack.
constexpr int kMaxTreeDepth = 128;
// ... and templates larger than this (nested templates multiply quickly).
constexpr size_t kMaxTreeObjects = 1u << 16;
// Files larger than this are not authored data.
constexpr uintmax_t kMaxFileBytes = 64u << 20;
// Nor are paths longer than this (the file systems' own limit is 4096).
constexpr size_t kMaxPathChars = 1024;

// "a/./b//c.json" -> "a/b/c.json". Empty when the path leaves the assets folder
// (absolute, "..") or is empty: data never names files outside it.
std::string Normalise(const std::string& path) {
  // A NUL is refused because ReadText opens the file through c_str(), where the name would end
  // early.
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return {};
  // Every reference in every file comes through here: split by hand (a string stream
  // costs a locale each time).
  std::string out;
  out.reserve(path.size());
  // The bound is <= so that `from` may stand at the end after a trailing slash. With "a//b" the
  // segments are "a" (from 0), "" (from 2) and "b" (from 3), then from becomes 5 and the loop
  // ends. "a/" and "a" both give "a", so they share one entry.
  for (size_t from = 0; from <= path.size();) {
    size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    const std::string_view seg(path.data() + from, to - from);
    from = to + 1;
    if (seg.empty() || seg == ".") continue;
    // Refused even where the path would stay inside, as in "a/../b": nothing is resolved, so one
    // file cannot be reached under two keys this way.
    if (seg == "..") return {};
    if (!out.empty()) out += '/';
    out += seg;
  }
  return out;
}

// Objects in the tree and its depth below `g`.
void Measure(const GameObject* g, int depth, size_t& count, int& maxDepth) {
  // Both results accumulate, so the caller passes them in as zero. A root with two children, one
  // of which has a child of its own, gives count 4 and maxDepth 2.
  ++count;
  maxDepth = std::max(maxDepth, depth);
  for (Transform* c : g->transform()->children()) Measure(c->gameObject(), depth + 1, count, maxDepth);
}

// File name without folder and last extension: "configs/Game.v2.json" gives "Game.v2". A name
// whose only dot comes first, such as ".json", is kept as it is.
std::string Stem(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Join(const std::vector<std::string>& v, const char* sep) {
  std::string out;
  for (const std::string& s : v) {
    if (!out.empty()) out += sep;
    out += s;
  }
  return out;
}

// A field path "states[3].events[0]" as a pointer below `base`
// ("<base>/states/3/events/0"); false when `path` is not written that way.
bool FieldPathPointer(const std::string& path, const std::string& base, std::string& pointer) {
  // The casts matter: the <cctype> functions are undefined for negative values, which a plain char
  // may hold for bytes above 127.
  auto nameStart = [](char c) { return std::isalpha((unsigned char)c) || c == '_'; };
  auto nameChar = [](char c) { return std::isalnum((unsigned char)c) || c == '_'; };
  std::string out = base;
  size_t i = 0;
  // Each round takes one name, then any number of [digits], then a dot or the end. With base
  // "/fields", "states[3].events[0]" grows through "/fields/states", "/fields/states/3" and
  // "/fields/states/3/events" to "/fields/states/3/events/0". A trailing dot fails at the top of
  // the next round, where a name must start. `pointer` is written only on success.
  while (true) {
    if (i >= path.size() || !nameStart(path[i])) return false;
    const size_t from = i;
    while (i < path.size() && nameChar(path[i])) ++i;
    out = PointerStep(out, path.substr(from, i - from));
    while (i < path.size() && path[i] == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string::npos || close == i + 1) return false;
      for (size_t k = i + 1; k < close; ++k)
        if (!std::isdigit((unsigned char)path[k])) return false;
      out = PointerStep(out, path.substr(i + 1, close - i - 1));
      i = close + 1;
    }
    if (i == path.size()) break;
    if (path[i++] != '.') return false;
  }
  pointer = std::move(out);
  return true;
}

// Where a collected problem sits: a line "states[3].events[0]: ..." begins with a
// field path, which becomes "<base>/states/3/events/0"; a line without one is
// placed at `base` as it stands.
void AddCollected(Problems& p, const std::string& base, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // The text before the first ": " decides. "speed: too high" is placed at "<base>/speed" with
    // the message "too high", while "two words: bad" fails at the space and stays whole at `base`.
    // A component's message that opens with a single word and a colon is therefore read as naming
    // a field.
    const size_t colon = line.find(": ");
    std::string pointer;
    if (colon != std::string::npos && FieldPathPointer(line.substr(0, colon), base, pointer))
      p.Add(pointer, line.substr(colon + 2));
    else
      p.Add(base, line);
  }
}

// Where the first number too large for a double stands in `text` ("line 3, column 12:
// the number '1e999' is too large"); the JSON library names the number but not the place.
std::string NumberOverflowMessage(const std::string& text) {
  int line = 1, column = 1;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {  // a string: skip it, escapes and all
      for (++i, ++column; i < text.size() && text[i] != '"'; ++i, ++column) {
        // Steps over the backslash so that the loop's own step passes the escaped character;
        // otherwise \" would end the string too early and digits inside it could be taken for a
        // number.
        if (text[i] == '\\') ++i, ++column;
        if (i < text.size() && text[i] == '\n') ++line, column = 0;
      }
      ++i, ++column;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {  // comments
      const bool block = text[i + 1] == '*';
      for (i += 2, column += 2; i < text.size(); ++i, ++column) {
        if (text[i] == '\n') {
          ++line, column = 0;
          if (!block) break;
        } else if (block && text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') {
          i += 2, column += 2;
          break;
        }
      }
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      // strchr also matches the terminating zero of its list, so a NUL byte in the text needs its
      // own test to end the token.
      size_t end = i;
      while (end < text.size() && std::strchr("+-0123456789.eE", text[end]) && text[end] != '\0') ++end;
      const std::string token = text.substr(i, end - i);
      // strtod answers infinity when the value exceeds a double's range: "1e999" is reported,
      // "1e308" is passed over. A number too small becomes zero or nearly so and is not reported.
      if (std::isinf(std::strtod(token.c_str(), nullptr)))
        return "not valid JSON: line " + std::to_string(line) + ", column " + std::to_string(column) +
               ": the number '" + Quoted(token, 40) + "' is too large";
      column += int(end - i);
      i = end;
      continue;
    }
    // Zero, because the step below adds one: the first character of the new line then counts as
    // column 1.
    if (c == '\n') ++line, column = 0;
    ++i, ++column;
  }
  return "not valid JSON: a number is too large";
}

// Parses a file's text; false with the message (placed at line and column) when it is
// not JSON.
bool ParseJsonText(const std::string& text, Json& doc, std::string& error) {
  // A syntax error carries its place in the library's message. A number that does not fit a double
  // is thrown as out_of_range without one, so the text is scanned a second time, on this failing
  // path only. `doc` keeps its former value when parsing throws.
  try {
    doc = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    return true;
  } catch (const Json::parse_error& e) {
    const std::string m = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> from "line".
    const size_t at = m.find("at line");
    error = "not valid JSON: " + (at == std::string::npos ? m : m.substr(at + 3));
  } catch (const Json::out_of_range&) {
    error = NumberOverflowMessage(text);
  }
  return false;
}

}  // namespace

// ---- building objects from JSON ---------------------------------------------------

// Builds one file's object tree under a prototype holder in two passes: first every
// object and component (nested templates copied in, overrides of names and layers
// applied), then every component's fields, so that references may point anywhere in
// the tree, before or after the field that names them.
class AssetDatabase::Loader final : public ReferenceResolver {
 public:
  Loader(AssetDatabase& db, Problems& problems) : _db(db), _p(problems) {}

  // Where {"ref": path} looks: a template's root (paths start below it), a scene's
  // holder (paths start with a root object's name), or nothing for a data asset.
  GameObject* treeRoot = nullptr;
  // Makes an empty path or "." an error in ResolveObjectPath, because a scene's holder is not an
  // object the file wrote.
  bool scene = false;

  GameObject* BuildObject(const Json& j, const std::string& ptr, Transform* parent, int depth);
  void ApplyFields() {
    // Entries run in the order they were queued. An object's own components come before those of
    // its children, and the overrides of a nested template come last, so an override is read after
    // any fields the same entry wrote for that component. Values inside a nested template were
    // filled when its own file was loaded and are not read again here.
    for (const Pending& f : _pending) {
      Component* c = f.component.get();
      // The queue holds a Ref, so a component destroyed since it was queued reads empty and is
      // skipped.
      if (!c) continue;
      JsonFieldReader r(*f.fields, f.pointer, _p, this, c->TypeName());
      c->Fields(r);
      r.Finish();
    }
    _pending.clear();
  }

  // Asks every component of the built tree under `top` for the problems it finds
  // now that references and siblings are in place. A component authored (or
  // overridden) in this file is placed at its entry; one that came in with a nested
  // template is placed at the nearest object of this file, named by type and path.
  void CollectComponentProblems(GameObject* top, bool includeTop) {
    std::vector<std::string> lines;
    Collect(top, includeTop, "", "", lines);
  }

  // Runs while fields are being read, so BuildEntry sets treeRoot after the objects exist and
  // before ApplyFields. For a data asset it stays null and a path cannot resolve.
  Object* ResolveObjectPath(const std::string& path, const std::string& component, const TypeDesc& type,
                            std::string& error) override {
    if (!treeRoot) {
      error = "a data asset has no object tree to find '" + path +
              "' in; name a template with {\"asset\": \"templates/File.json\"}";
      return nullptr;
    }
    GameObject* found = nullptr;
    if (path.empty() || path == ".") {
      if (scene) {
        error = "a path in a scene starts with the name of one of its root objects";
        return nullptr;
      }
      // For a template, "" and "." mean the root itself; other paths start with the name of one of
      // its children.
      found = treeRoot;
    } else if (Transform* t = treeRoot->transform()->Find(path)) {
      found = t->gameObject();
    }
    if (!found) {
      error = "no object at '" + Quoted(path, 200) + "' in this file";
      return nullptr;
    }
    return PickReferenceTarget(found, "'" + Quoted(path, 200) + "'", component, type, error);
  }

  Object* ResolveAsset(const std::string& path, const std::string& component, const TypeDesc& type,
                       std::string& error) override {
    std::string why;
    // May load another file right here, in the middle of reading this one's fields. A failure
    // there is reported under that file's own path, and this file gets one line at the referring
    // field.
    Entry* e = _db.LoadEntry(path, &why);
    if (!e) {
      error = why;
      return nullptr;
    }
    if (e->kind != Kind::Asset && e->kind != Kind::Template) {
      error = "'" + Quoted(path, 200) + "' is " + (e->kind == Kind::Scene ? "a scene" : "not an asset or a template");
      return nullptr;
    }
    Object* o = _db.EntryObject(*e);
    // Happens when template A nests B and a field in B refers to A: A's entry has no root until
    // its whole tree is built. Once A is reading its own fields the root is set, and the same
    // reference resolves. A data asset that is still loading resolves to its pending object, so
    // assets may refer to each other in a circle.
    if (!o) {
      error = "'" + path + "' refers back to a template that is still being built";
      return nullptr;
    }
    return PickReferenceTarget(o, "'" + path + "'", component, type, error);
  }

 private:
  struct Pending {
    Ref<Component> component;
    // Points into the parsed document, which must stay alive and unchanged until ApplyFields has
    // run; BuildEntry declares it before the Loader for that.
    const Json* fields;
    std::string pointer;
  };

  void Expected(const std::string& ptr, const std::string& what, const Json& got) {
    _p.Add(ptr, "expected " + what + ", got " + Describe(got));
  }
  // `nearest` is the place of the closest ancestor this file wrote, and `path` leads from that
  // object down to `go`. Suppose this file nests a template at "/children/0" that holds
  // "Barrel/Tip". The instance has a place, so its path restarts empty; its child gets "Barrel"
  // and the next one "Barrel/Tip". A problem on the last is then added at "/children/0" as "<type>
  // on 'Barrel/Tip': ...".
  void Collect(GameObject* go, bool self, const std::string& path, const std::string& nearest,
               std::vector<std::string>& lines) {
    std::string here = nearest, objectPath = path;
    if (auto it = _objectPlace.find(go); it != _objectPlace.end()) {
      here = it->second;
      objectPath.clear();
    }
    if (self) {
      for (const auto& c : go->components()) {
        lines.clear();
        c->CollectProblems(lines);
        if (lines.empty()) continue;
        if (auto it = _componentPlace.find(c.get()); it != _componentPlace.end()) {
          AddCollected(_p, PointerStep(it->second, "fields"), lines);
        } else {
          // Its fields are not written here: the field path stays in the message.
          const std::string who =
              std::string(c->TypeName()) + " on '" + (objectPath.empty() ? go->name : objectPath) + "': ";
          for (const std::string& l : lines) _p.Add(here, who + l);
        }
      }
    }
    for (Transform* t : go->transform()->children()) {
      GameObject* child = t->gameObject();
      // With `self` false the top is a scene's holder, which has no name in the file, so its
      // children start with an empty path.
      const std::string childPath =
          self ? (objectPath.empty() ? child->name : objectPath + "/" + child->name) : std::string();
      Collect(child, true, childPath, here, lines);
    }
  }

  GameObject* Nest(const Json& j, const std::string& ptr, Transform* parent, int depth);
  void ObjectProperties(const Json& j, const std::string& ptr, GameObject* go);
  void Components(const Json& j, const std::string& ptr, GameObject* go);
  void Overrides(const Json& j, const std::string& ptr, GameObject* instance);
  bool ReadLayer(const Json& j, const std::string& ptr, int& layer);
  template <class F>
  void CheckKeys(const Json& j, const std::string& ptr, std::initializer_list<const char*> keys, const char* what,
                 F&&) {
    // Reports without stopping: the caller goes on with the keys it knows, so one load can list
    // many mistakes.
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (known) continue;
      std::vector<std::string> names(keys.begin(), keys.end());
      _p.Add(PointerStep(ptr, it.key()), "unknown key '" + it.key() + "' of " + what + " (keys: " + Join(names, ", ") + ")");
    }
  }

  // Refuses to grow the tree past the limits; true when `more` objects `depth` levels
  // deep still fit.
  bool Room(const std::string& ptr, size_t more, int depth) {
    // Asked before anything is created. `depth` is the level of the deepest new object: a template
    // with 30 levels below its root, nested at level 100, needs 130 and is refused against 128.
    if (depth > kMaxTreeDepth) {
      _p.Add(ptr, "the object tree is deeper than " + std::to_string(kMaxTreeDepth) + " levels");
      return false;
    }
    // With a template of 1000 objects, 65 copies fit (65000) and the next would make 66000, above
    // 65536. The count grows only when the request fits, and _tooMany keeps the message to one
    // line per file however many further objects are refused.
    if (_objects + more > kMaxTreeObjects) {
      if (!_tooMany) _p.Add(ptr, "the file would hold more than " + std::to_string(kMaxTreeObjects) + " objects");
      _tooMany = true;
      return false;
    }
    _objects += more;
    return true;
  }

  AssetDatabase& _db;
  Problems& _p;
  std::vector<Pending> _pending;
  // Where this file writes each object and component (the keys are only compared).
  std::map<const GameObject*, std::string> _objectPlace;
  // An override replaces the entry of the component it names, so later problems point at the
  // override that last touched it.
  std::map<const Component*, std::string> _componentPlace;
  size_t _objects = 0;
  bool _tooMany = false;
};

bool AssetDatabase::Loader::ReadLayer(const Json& j, const std::string& ptr, int& layer) {
  if (j.is_number_integer()) {
    const auto l = j.get<int64_t>();
    if (l >= 0 && l < Layers::Count) {
      layer = int(l);
      return true;
    }
  } else if (j.is_string()) {
    const int l = Layers::NameToLayer(j.get<std::string>());
    if (l >= 0) {
      layer = l;
      return true;
    }
  }
  std::vector<std::string> named;
  for (int l = 0; l < Layers::Count; ++l)
    if (!Layers::LayerToName(l).empty()) named.push_back(Layers::LayerToName(l));
  Expected(ptr, "a layer name (" + Join(named, ", ") + ") or number 0..31", j);
  return false;
}

// Shared by authored objects, nested instances and overrides. An absent key leaves the object as
// it is, which is how an instance keeps its template's name, tag, layer and pose; a value of the
// wrong kind is reported and also changes nothing.
void AssetDatabase::Loader::ObjectProperties(const Json& j, const std::string& ptr, GameObject* go) {
  if (auto it = j.find("name"); it != j.end()) {
    if (it->is_string())
      go->name = it->get<std::string>();
    else
      Expected(PointerStep(ptr, "name"), "a string", *it);
  }
  if (auto it = j.find("tag"); it != j.end()) {
    if (it->is_string())
      go->tag = it->get<std::string>();
    else
      Expected(PointerStep(ptr, "tag"), "a string", *it);
  }
  if (auto it = j.find("layer"); it != j.end()) {
    int layer = 0;
    if (ReadLayer(*it, PointerStep(ptr, "layer"), layer)) go->layer = layer;
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (it->is_boolean())
      go->SetActive(it->get<bool>());
    else
      Expected(PointerStep(ptr, "active"), "true or false", *it);
  }
  if (auto it = j.find("transform"); it != j.end()) {
    const std::string tp = PointerStep(ptr, "transform");
    if (!it->is_object()) {
      Expected(tp, "an object {\"position\", \"rotation\", \"scale\"}", *it);
    } else {
      // Read at once instead of being queued, and without a resolver: the tree is still incomplete
      // here, so a reference could not be looked up yet.
      JsonFieldReader r(*it, tp, _p, nullptr, "Transform");
      go->transform()->Fields(r);
      r.Finish();
    }
  }
}

void AssetDatabase::Loader::Components(const Json& j, const std::string& ptr, GameObject* go) {
  if (!j.is_array()) return Expected(ptr, "a list of components", j);
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& c = j[i];
    const std::string cp = PointerStep(ptr, i);
    if (!c.is_object()) {
      Expected(cp, "a component {\"type\": \"Name\", \"fields\": {...}}", c);
      continue;
    }
    CheckKeys(c, cp, {"type", "enabled", "fields"}, "a component", 0);
    auto t = c.find("type");
    if (t == c.end() || !t->is_string()) {
      // A missing key is described as a JSON null, so the same message serves both cases.
      Expected(PointerStep(cp, "type"), "a component type name", t == c.end() ? Json() : *t);
      continue;
    }
    const std::string type = t->get<std::string>();
    if (type == "Transform") {
      _p.Add(PointerStep(cp, "type"), "every object has its Transform; set it with the object's \"transform\" key");
      continue;
    }
    std::unique_ptr<Component> comp = TypeRegistry::CreateComponent(type);
    if (!comp) {
      _p.Add(PointerStep(cp, "type"), "unknown component type '" + type + "'");
      continue;
    }
    // Set before the component is attached, so it joins the object in its authored state. For a
    // component that is not a behaviour, true is accepted and changes nothing; false is a problem.
    if (auto e = c.find("enabled"); e != c.end()) {
      if (!e->is_boolean()) {
        Expected(PointerStep(cp, "enabled"), "true or false", *e);
      } else if (comp->IsBehaviour()) {
        static_cast<Behaviour*>(comp.get())->SetEnabled(e->get<bool>());
      } else if (!e->get<bool>()) {
        _p.Add(PointerStep(cp, "enabled"), type + " cannot be switched off (it is not a behaviour)");
      }
    }
    // The plain pointer is taken before ownership moves to the object; the place map and the field
    // queue both need it afterwards.
    Component* raw = comp.get();
    go->AttachComponent(std::move(comp));
    _componentPlace[raw] = cp;
    if (auto f = c.find("fields"); f != c.end()) {
      if (f->is_object())
        _pending.push_back({raw, &*f, PointerStep(cp, "fields")});
      else
        Expected(PointerStep(cp, "fields"), "an object of field values", *f);
    }
  }
}

// Call it only when `j` has a "template" key: operator[] on a const Json does not add a missing
// key and requires it to exist. A null result has already been explained in the problems.
GameObject* AssetDatabase::Loader::Nest(const Json& j, const std::string& ptr, Transform* parent, int depth) {
  const std::string tp = PointerStep(ptr, "template");
  const Json& t = j["template"];
  if (!t.is_string()) {
    Expected(tp, "a template path \"templates/File.json\"", t);
    return nullptr;
  }
  // Normalised here because _building holds normalised paths; "./a.json" must match "a.json" for
  // the cycle test below.
  const std::string path = Normalise(t.get<std::string>());
  if (path.empty()) {
    Expected(tp, "a path inside the assets folder", t);
    return nullptr;
  }
  // Has to come before LoadEntry, which would hand back the unfinished entry instead of seeing a
  // cycle. If A nests B and B nests A, _building is [A, B] when B asks for A, and the message
  // reads "A -> B -> A".
  if (std::find(_db._building.begin(), _db._building.end(), path) != _db._building.end()) {
    std::vector<std::string> chain(std::find(_db._building.begin(), _db._building.end(), path), _db._building.end());
    chain.push_back(path);
    _p.Add(tp, "template '" + path + "' nests itself (" + Join(chain, " -> ") + ")");
    return nullptr;
  }
  std::string why;
  Entry* e = _db.LoadEntry(path, &why);
  if (!e) {
    _p.Add(tp, "cannot use template '" + Quoted(path, 60) + "': " + why);
    return nullptr;
  }
  if (e->kind != Kind::Template || !e->root) {
    _p.Add(tp, "'" + Quoted(path, 200) + "' is not a template");
    return nullptr;
  }
  // objectCount already includes whatever the template nests itself, so one addition covers the
  // whole copy.
  if (!Room(ptr, e->objectCount, depth + e->treeDepth)) return nullptr;
  return Engine::Current().InstantiateTree(e->root.get(), parent, false, nullptr, nullptr);
}

void AssetDatabase::Loader::Overrides(const Json& j, const std::string& ptr, GameObject* instance) {
  if (!j.is_array()) return Expected(ptr, "a list of overrides", j);
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& o = j[i];
    const std::string op = PointerStep(ptr, i);
    if (!o.is_object()) {
      Expected(op, "an override {\"path\", \"component\", \"fields\"} or {\"path\", \"name\", ...}", o);
      continue;
    }
    CheckKeys(o, op, {"path", "component", "index", "fields", "name", "tag", "layer", "active", "transform"},
              "an override", 0);
    std::string path;
    if (auto p = o.find("path"); p != o.end()) {
      if (!p->is_string()) {
        Expected(PointerStep(op, "path"), "a path below the template's root (\"\" for the root)", *p);
        continue;
      }
      path = p->get<std::string>();
    }
    // A missing path, "" and "." all mean the root of the instance.
    GameObject* target = instance;
    if (!path.empty() && path != ".") {
      Transform* t = instance->transform()->Find(path);
      if (!t) {
        _p.Add(PointerStep(op, "path"), "no object at '" + path + "' in template instance '" + instance->name + "'");
        continue;
      }
      target = t->gameObject();
    }
    // Takes effect at once, unlike fields. If one override renames "Hips" to "Pelvis", the next
    // override in the list, and references resolved later, have to say "Pelvis".
    ObjectProperties(o, op, target);
    const bool hasComponent = o.contains("component"), hasFields = o.contains("fields");
    if (!hasComponent && !hasFields) {
      if (o.contains("index")) _p.Add(PointerStep(op, "index"), "\"index\" needs a \"component\"");
      continue;
    }
    if (!hasComponent || !o["component"].is_string()) {
      Expected(PointerStep(op, "component"), "the type name of the component whose fields are overridden",
               hasComponent ? o["component"] : Json());
      continue;
    }
    const std::string type = o["component"].get<std::string>();
    int index = 0;
    if (auto ix = o.find("index"); ix != o.end()) {
      // The upper bound keeps the conversion to int below in range.
      if (!ix->is_number_integer() || ix->get<int64_t>() < 0 || ix->get<int64_t>() > 1000000) {
        Expected(PointerStep(op, "index"), "a component index 0, 1, ...", *ix);
        continue;
      }
      index = int(ix->get<int64_t>());
    }
    Component* found = nullptr;
    int seen = 0;
    for (auto& c : target->components())
      if (type == c->TypeName() && seen++ == index) {
        found = c.get();
        break;
      }
    if (!found) {
      _p.Add(PointerStep(op, "component"), "'" + target->name + "' has no component " + type +
                                               (index ? " number " + std::to_string(index) : std::string()));
      continue;
    }
    _componentPlace[found] = op;
    // Naming a component without fields is allowed; it just moves the place where that component's
    // problems are reported.
    if (!hasFields) continue;
    const Json& f = o["fields"];
    if (!f.is_object()) {
      Expected(PointerStep(op, "fields"), "an object of field values", f);
      continue;
    }
    _pending.push_back({found, &f, PointerStep(op, "fields")});
  }
}

// Adds one entry and everything below it under `parent`; a scene's root objects and a template's
// root are at depth 0. Null means the entry was refused, and a problem has been recorded by then,
// so the loop over children can ignore the result: the file will fail anyway.
GameObject* AssetDatabase::Loader::BuildObject(const Json& j, const std::string& ptr, Transform* parent,
                                               int depth) {
  if (!j.is_object()) {
    Expected(ptr, "an object {\"name\", \"components\", \"children\", ...} or {\"template\": \"templates/File.json\"}",
             j);
    return nullptr;
  }
  const bool nested = j.contains("template");
  GameObject* go = nullptr;
  if (nested) {
    CheckKeys(j, ptr,
              {"template", "name", "tag", "layer", "active", "transform", "components", "children", "overrides"},
              "a nested template", 0);
    go = Nest(j, ptr, parent, depth);
    if (!go) return nullptr;
  } else {
    CheckKeys(j, ptr, {"name", "tag", "layer", "active", "transform", "components", "children"}, "an object", 0);
    if (!Room(ptr, 1, depth)) return nullptr;
    // The placeholder name remains if the entry has no "name" key.
    go = GameObject::CreatePrototype("GameObject", parent);
  }
  _objectPlace[go] = ptr;
  ObjectProperties(j, ptr, go);
  if (auto c = j.find("components"); c != j.end()) Components(*c, PointerStep(ptr, "components"), go);
  if (auto ch = j.find("children"); ch != j.end()) {
    const std::string cp = PointerStep(ptr, "children");
    if (!ch->is_array()) {
      Expected(cp, "a list of child objects", *ch);
    } else {
      for (size_t i = 0; i < ch->size(); ++i) BuildObject((*ch)[i], PointerStep(cp, i), go->transform(), depth + 1);
    }
  }
  if (nested) {
    // Last, so that override paths and component types can also reach the components and children
    // this entry has just added to the instance.
    if (auto o = j.find("overrides"); o != j.end()) Overrides(*o, PointerStep(ptr, "overrides"), go);
  }
  return go;
}

// ---- the database -------------------------------------------------------------------

AssetDatabase::AssetDatabase(std::string root, bool install)
    : _root(root.empty() ? DefaultRoot() : std::move(root)), _installed(install) {
  // A database that is not installed leaves the engine's loaders alone and does not read the layer
  // names here.
  if (!install) return;
  Engine& engine = Engine::Current();
  // The four callbacks capture `this`, so the database must stay at its address while installed,
  // and the destructor has to take them out again.
  engine.SetAssetLoader([this](const std::string& path) { return Load(path); });
  engine.SetTemplateLoader([this](const std::string& path) { return LoadTemplate(path); });
  engine.SetSceneLoader([this](const std::string& name) { return LoadSceneFile(name); });
  engine.SetSceneCheck([this](const std::string& name) { return SceneAvailable(name); });
  // Done up front because ReadLayer can resolve a layer name only after Layers knows it.
  LoadLayers();
}

AssetDatabase::~AssetDatabase() {
  // The engine may be gone before the database, so it is asked for only if one exists. Left in
  // place, the callbacks would call into a destroyed object.
  if (_installed && Engine::HasCurrent()) {
    Engine::Current().SetAssetLoader({});
    Engine::Current().SetTemplateLoader({});
    Engine::Current().SetSceneLoader({});
    Engine::Current().SetSceneCheck({});
  }
}

std::string AssetDatabase::DefaultRoot() {
  std::error_code ec;
  // The error_code overload answers false instead of throwing when the folder cannot be examined.
  if (fs::is_directory("assets", ec)) return "assets";
  return std::string(CHROMASHOT_SOURCE_DIR) + "/assets";
}

// Changes where later reads look. Entries already in the map stay as they are, apart from
// Layers.json, which an installed database reads anew.
void AssetDatabase::SetRoot(const std::string& root) {
  _root = root.empty() ? DefaultRoot() : root;
  if (_installed) LoadLayers();
}

bool AssetDatabase::ReadText(const std::string& path, std::string& text) const {
  // A reader, when set, replaces the disk entirely; it receives the normalised path without the
  // root, and the checks below do not apply to it.
  if (_reader) return _reader(path, text);
  // One open, one status and whole reads: start-up reads a hundred files or more, and
  // a stream's buffers and locale cost more than the read itself.
  const std::string full = (fs::path(_root) / path).string();
  const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The status is taken from the open descriptor, so the file that was checked is the one being
  // read, even if the name is pointed elsewhere meanwhile. Folders and devices fail the
  // regular-file test.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uintmax_t(st.st_size) <= kMaxFileBytes;
  if (ok) {
    text.resize(size_t(st.st_size));
    size_t got = 0;
    // read may deliver less than asked, and a signal may interrupt it before any byte arrives
    // (EINTR), so the loop continues until the expected size or the end of the file.
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    // A file that shrank while it was read is read as far as it went.
    text.resize(got);
  }
  ::close(fd);
  return ok;
}

void AssetDatabase::Fail(Entry& e, const std::string& path) {
  e.failed = true;
  e.loading = false;
  if (_reportToLog)
    Log::Error(path + ": refused, " + std::to_string(e.problems.size()) +
               (e.problems.size() == 1 ? " problem:\n  " : " problems:\n  ") + Join(e.problems, "\n  "));
}

Object* AssetDatabase::EntryObject(const Entry& e) const {
  // While loading, an asset still belongs to the entry and sits in pendingAsset. A template
  // answers null until its root has been built, and a scene always does, because it is not
  // something a field can refer to.
  if (e.kind == Kind::Asset) return e.loading ? static_cast<Object*>(e.pendingAsset.get()) : e.asset;
  if (e.kind == Kind::Template) return e.root.get();
  return nullptr;
}

// `whyNot` must not be null; it is filled whenever the result is null. An entry that is returned
// may still be loading, so callers test `loading` or `root` before they hand its object out. Keep
// no Entry pointer across a later call for the same path, since a stale entry can be erased or
// replaced.
AssetDatabase::Entry* AssetDatabase::LoadEntry(const std::string& rawPath, std::string* whyNot) {
  // A path is repeated in messages: one no file could have is refused short.
  if (rawPath.size() > kMaxPathChars) {
    *whyNot = "'" + Quoted(rawPath, 60) + "' is a path of " + std::to_string(rawPath.size()) +
              " characters, expected at most " + std::to_string(kMaxPathChars);
    return nullptr;
  }
  const std::string path = Normalise(rawPath);
  if (path.empty()) {
    *whyNot = "'" + Quoted(rawPath, 200) + "' is not a path inside the assets folder";
    return nullptr;
  }
  if (path == "Layers.json") {
    // Read again on every request. LoadLayers answers false for a missing file as well as for a
    // refused one, but a refused one leaves an entry in the map; that entry tells the two apart.
    if (!LoadLayers() && !_entries.count(path)) {
      *whyNot = "missing file '" + path + "'";
      return nullptr;
    }
    Entry& e = *_entries[path];
    if (e.failed) *whyNot = "'" + path + "' has problems of its own";
    return e.failed ? nullptr : &e;
  }
  if (auto it = _entries.find(path); it != _entries.end()) {
    Entry& e = *it->second;
    if (e.failed) {
      *whyNot = "'" + path + "' has problems of its own";
      return nullptr;
    }
    if (e.loading || e.asset || e.root) return &e;
    _entries.erase(it);  // a prototype someone destroyed: build it again
  }
  std::string text;
  // Nothing is stored for a file that could not be read, so it is looked for again next time.
  // LoadTemplate recognises this case by the opening words "missing file"; change both together.
  if (!ReadText(path, text)) {
    *whyNot = "missing file '" + path + "'";
    // A file that is there but cannot be read as data says why.
    std::error_code ec;
    const fs::path full = fs::path(_root) / path;
    if (!_reader && fs::exists(full, ec)) {
      if (!fs::is_regular_file(full, ec))
        *whyNot = "'" + path + "' is not a regular file";
      else if (fs::file_size(full, ec) > kMaxFileBytes)
        *whyNot = "'" + path + "' is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB, the most a data file may have";
      else
        *whyNot = "'" + path + "' cannot be read";
    }
    return nullptr;
  }

  auto owned = std::make_unique<Entry>();
  Entry& e = *owned;
  e.loading = true;
  // Registered before the build, because the build may come back for the same path; without the
  // entry a circle of references would recurse without end.
  _entries[path] = std::move(owned);
  Problems problems{path, {}};
  // The common end of both outcomes. One recorded problem is enough to refuse the file, so a
  // partly read asset or tree is not offered to later callers.
  auto finish = [&]() -> Entry* {
    e.problems = problems.lines;
    if (!problems.empty()) {
      Fail(e, path);
      *whyNot = "'" + path + "' has problems of its own";
      return nullptr;
    }
    e.loading = false;
    return &e;
  };

  try {
    BuildEntry(e, path, text, problems);
  } catch (const std::exception& ex) {
    // The loader checks every value before it reads it; this is the safety net that
    // keeps a surprise in the data from taking the game down.
    problems.Add("", std::string("could not be read: ") + ex.what());
    // Both are Refs and read empty once their object is destroyed. The second line matters when a
    // template's root had already left its holder.
    if (e.holder) DestroyImmediate(e.holder.get());
    if (e.root && e.kind == Kind::Template) DestroyImmediate(e.root.get());
    e.root.Reset();
    e.pendingAsset.reset();
    // The exception skipped the pop_back in BuildEntry. Left on the stack, the path would make
    // every later use of this template look like a cycle.
    _building.erase(std::remove(_building.begin(), _building.end(), path), _building.end());
  }
  return finish();
}

void AssetDatabase::BuildEntry(Entry& e, const std::string& path, const std::string& text, Problems& problems) {
  Json doc;
  if (std::string error; !ParseJsonText(text, doc, error)) {
    e.kind = Kind::Invalid;
    problems.Add("", error);
    return;
  }
  if (!doc.is_object()) {
    e.kind = Kind::Invalid;
    problems.Add("", "expected an object: a data asset {\"type\": ...}, a template {\"name\": ...} or a scene "
                     "{\"objects\": [...]}, got " + Describe(doc));
    return;
  }

  Loader loader(*this, problems);
  // The keys decide the kind: "type" makes a data asset, otherwise "objects" makes a scene, and
  // anything else is read as a template. A file with both "type" and "objects" is thus a data
  // asset with an unknown key.
  if (doc.contains("type")) {
    // A data asset.
    e.kind = Kind::Asset;
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "type" && it.key() != "fields")
        problems.Add(PointerStep("", it.key()), "unknown key '" + it.key() + "' of a data asset (keys: type, fields)");
    const Json& type = doc["type"];
    if (!type.is_string()) {
      problems.Add("/type", "expected a data asset type name, got " + Describe(type));
      return;
    }
    e.pendingAsset = TypeRegistry::CreateAsset(type.get<std::string>());
    if (!e.pendingAsset) {
      problems.Add("/type", "unknown asset type '" + type.get<std::string>() + "'");
      return;
    }
    e.pendingAsset->assetPath = path;
    e.pendingAsset->name = Stem(path);
    // Lets an asset without "fields" go through the same reader as one with an empty object; being
    // static, it outlives the reference taken below.
    static const Json kNoFields = Json::object();
    auto f = doc.find("fields");
    const Json& fields = f == doc.end() ? kNoFields : *f;
    if (!fields.is_object()) {
      problems.Add("/fields", "expected an object of field values, got " + Describe(fields));
    } else {
      JsonFieldReader r(fields, "/fields", problems, &loader, type.get<std::string>());
      e.pendingAsset->Fields(r);
      r.Finish();
    }
    // The asset's own checks run only after its fields were read without a problem, so they do not
    // judge half-filled values.
    if (problems.empty()) {
      std::vector<std::string> lines;
      e.pendingAsset->CollectProblems(lines);
      AddCollected(problems, "/fields", lines);
    }
    if (!problems.empty()) {
      e.pendingAsset.reset();  // anything that took a reference to it reads empty
      return;
    }
    // The engine owns the asset from here and the entry keeps a plain pointer. A refused asset has
    // returned above, so it is neither adopted nor told that it was deserialized.
    e.asset = Engine::Current().AdoptAsset(std::move(e.pendingAsset));
    e.asset->OnAfterDeserialize();
    return;
  }

  // An object tree: a scene or a template, built under an inactive prototype holder.
  const bool isScene = doc.contains("objects");
  e.kind = isScene ? Kind::Scene : Kind::Template;
  GameObject* holder = GameObject::CreatePrototype(path);
  holder->SetActive(false);
  e.holder = holder;
  // Only object trees go on this stack. Nesting copies a finished tree and so cannot be circular,
  // while references between data assets can.
  _building.push_back(path);
  if (isScene) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects")
        problems.Add(PointerStep("", it.key()), "unknown key '" + it.key() + "' of a scene (keys: objects)");
    const Json& objects = doc["objects"];
    if (!objects.is_array()) {
      problems.Add("/objects", "expected a list of root objects, got " + Describe(objects));
    } else {
      for (size_t i = 0; i < objects.size(); ++i)
        loader.BuildObject(objects[i], PointerStep("/objects", i), holder->transform(), 0);
    }
    // A scene's paths are looked up from the holder, so they begin with a root object's name. This
    // must precede ApplyFields, which resolves them.
    loader.treeRoot = holder;
    loader.scene = true;
    loader.ApplyFields();
    if (problems.empty()) loader.CollectComponentProblems(holder, false);
  } else {
    GameObject* root = loader.BuildObject(doc, "", holder->transform(), 0);
    if (root) {
      loader.treeRoot = root;
      e.root = root;  // templates that refer back to this one see it from here on
      loader.ApplyFields();
      if (problems.empty()) loader.CollectComponentProblems(root, true);
    }
  }
  // Removes this file's own path: nested loads push and pop in pairs, and one that throws cleans
  // up in its own LoadEntry.
  _building.pop_back();

  // Destroying the holder removes the partly built tree below it. The last test covers a template
  // whose root is gone although nothing was reported, so that the refusal still has a reason.
  if (!problems.empty() || (!isScene && !e.root)) {
    e.root.Reset();
    if (e.holder) DestroyImmediate(e.holder.get());
    if (problems.empty()) problems.Add("", "the template has no root object");
    return;
  }
  if (isScene) {
    e.root = holder;
  } else {
    // The root must leave the holder before the holder is destroyed, or it would go with it.
    // Passing false keeps the authored local pose.
    e.root->transform()->SetParent(nullptr, false);
    DestroyImmediate(holder);
    Measure(e.root.get(), 0, e.objectCount, e.treeDepth);
  }
}

Asset* AssetDatabase::Load(const std::string& path) {
  std::string why;
  Entry* e = LoadEntry(path, &why);
  // A missing file reads empty without a message (registry assets are optional);
  // a file that is there but wrong has been reported by LoadEntry.
  if (!e) return nullptr;
  if (e->kind != Kind::Asset) {
    // insert(...).second is true only the first time, so a path is logged once. The set is shared
    // by Load, LoadByType, LoadTemplate and LoadSceneFile, and Load and LoadTemplate use the path
    // as the caller spelled it.
    if (_reportToLog && _reportedMissing.insert(path).second)
      Log::Error("'" + path + "' is not a data asset (a data asset is {\"type\": ..., \"fields\": ...})");
    return nullptr;
  }
  // A half-filled asset is not handed to outside callers; references between files get it through
  // EntryObject instead.
  return e->loading ? nullptr : e->asset;
}

Asset* AssetDatabase::LoadByType(const std::string& typeName) {
  // The type name doubles as the file name at the top of the assets folder: "GameConfig" is looked
  // for in "GameConfig.json". The asset inside must have exactly that type.
  const std::string path = typeName + ".json";
  std::string why;
  Entry* e = LoadEntry(path, &why);
  if (!e || e->kind != Kind::Asset || e->loading) return nullptr;
  if (typeName != e->asset->TypeName()) {
    if (_reportToLog && _reportedMissing.insert(path).second)
      Log::Error(path + ": holds a " + e->asset->TypeName() + ", expected a " + typeName);
    return nullptr;
  }
  return e->asset;
}

GameObject* AssetDatabase::LoadTemplate(const std::string& path) {
  std::string why;
  Entry* e = LoadEntry(path, &why);
  if (!e) {
    // Reports a missing file here; one with problems was already logged by Fail.
    if (why.rfind("missing file", 0) == 0 && _reportToLog && _reportedMissing.insert(path).second)
      Log::Error("template '" + path + "': no such file under " + _root);
    return nullptr;
  }
  if (e->kind != Kind::Template) {
    if (_reportToLog && _reportedMissing.insert(path).second) Log::Error("'" + path + "' is not a template");
    return nullptr;
  }
  // Null while the template's objects are still being built.
  return e->root.get();
}

GameObject* AssetDatabase::InstantiateTemplate(const std::string& path, Transform* parent) {
  GameObject* proto = LoadTemplate(path);
  return proto ? Instantiate(proto, parent) : nullptr;
}

GameObject* AssetDatabase::InstantiateTemplate(const std::string& path, const Vec3& position, const Quat& rotation,
                                               Transform* parent) {
  GameObject* proto = LoadTemplate(path);
  return proto ? Instantiate(proto, position, rotation, parent) : nullptr;
}

// Compares addresses over all loaded entries, so only the prototype root itself matches. A child
// of it, or an instance made from it, gives an empty string.
std::string AssetDatabase::TemplatePathOf(const GameObject* prototypeRoot) const {
  if (!prototypeRoot) return {};
  for (const auto& [path, e] : _entries)
    if (e->kind == Kind::Template && e->root.get() == prototypeRoot) return path;
  return {};
}

bool AssetDatabase::SceneAvailable(const std::string& name) {
  std::string why;
  // Answers by loading the scene completely. Its problems are reported now, and a later
  // LoadSceneFile uses the cached tree.
  Entry* e = LoadEntry("scenes/" + name + ".json", &why);
  return e && e->kind == Kind::Scene && e->root;
}

GameObject* AssetDatabase::ScenePrototype(const std::string& name) {
  std::string why;
  Entry* e = LoadEntry("scenes/" + name + ".json", &why);
  // This is the holder; the scene's root objects are its children.
  return e && e->kind == Kind::Scene ? e->root.get() : nullptr;
}

bool AssetDatabase::LoadSceneFile(const std::string& name) {
  const std::string path = "scenes/" + name + ".json";
  std::string why;
  Entry* e = LoadEntry(path, &why);
  if (!e) return false;  // missing (the engine says so) or refused (reported)
  if (e->kind != Kind::Scene || !e->root) {
    if (_reportToLog && _reportedMissing.insert(path).second)
      Log::Error(path + ": not a scene (a scene file is {\"objects\": [...]})");
    return false;
  }
  std::vector<const GameObject*> roots;
  // Only the children are instantiated. The holder is inactive and serves just to keep the
  // prototypes together.
  for (Transform* t : e->root->transform()->children()) roots.push_back(t->gameObject());
  Engine::Current().InstantiateTrees(roots);
  return true;
}

std::vector<std::string> AssetDatabase::Check(const std::string& rawPath) {
  const std::string path = Normalise(rawPath);
  std::string why;
  // Three outcomes: a usable file gives its empty list, a refused one gives the stored problems,
  // and a path that never became an entry, such as a missing file, gives one line with the reason.
  if (Entry* e = LoadEntry(rawPath, &why)) return e->problems;
  if (auto it = _entries.find(path); it != _entries.end() && it->second->failed) return it->second->problems;
  return {Quoted(path.empty() ? rawPath : path, 200) + ": " + why};
}

std::vector<std::string> AssetDatabase::ProblemsOf(const std::string& path) const {
  auto it = _entries.find(Normalise(path));
  // Does not load anything, so an empty list means either no problems or a path that has not been
  // asked for yet.
  return it == _entries.end() ? std::vector<std::string>{} : it->second->problems;
}

bool AssetDatabase::LoadLayers() {
  const std::string path = "Layers.json";
  std::string text;
  if (!ReadText(path, text)) return false;
  auto owned = std::make_unique<Entry>();
  Entry& e = *owned;
  e.kind = Kind::Layers;
  // Replaces any earlier entry, which is destroyed here; a pointer to it must not be used after
  // this call.
  _entries[path] = std::move(owned);
  Problems problems{path, {}};
  // Names are collected first and handed to Layers only when the whole file is in order, so a
  // refused file leaves the current names untouched.
  std::vector<std::pair<int, std::string>> names;
  Json doc;
  if (std::string error; !ParseJsonText(text, doc, error)) {
    problems.Add("", error);
  } else {
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) {
      problems.Add("", "expected {\"layers\": {\"Name\": number, ...}}, got " + Describe(doc));
    } else {
      for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "layers") problems.Add(PointerStep("", it.key()), "unknown key '" + it.key() + "' (keys: layers)");
      const Json& layers = doc["layers"];
      for (auto it = layers.begin(); it != layers.end(); ++it) {
        const std::string p = PointerStep("/layers", it.key());
        const Json& v = it.value();
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= Layers::Count) {
          problems.Add(p, "expected a layer number 0..31, got " + Describe(v));
          continue;
        }
        const int l = int(v.get<int64_t>());
        bool clash = false;
        // With {"A": 3, "B": 3}, A is stored and B is reported as "layer 3 is already named 'A'".
        // B is not stored, so a third name for layer 3 is again compared with A alone and gives
        // one message.
        for (auto& [n, s] : names)
          if (n == l) {
            problems.Add(p, "layer " + std::to_string(l) + " is already named '" + s + "'");
            clash = true;
          }
        if (it.key().empty()) problems.Add(p, "a layer name cannot be empty");
        if (!clash) names.push_back({l, it.key()});
      }
    }
  }
  e.problems = problems.lines;
  if (!problems.empty()) {
    Fail(e, path);
    return false;
  }
  for (auto& [l, n] : names) Layers::SetName(l, n);
  return true;
}
