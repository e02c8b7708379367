// Private to platform/data: the JSON side of field reflection. A reader visitor fills
// fields from a JSON object and collects every problem it meets; a writer visitor
// turns fields back into JSON (state dumps). Only data sources include this header,
// because parsing nlohmann/json.hpp is expensive.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/core/Fields.h"

using Json = nlohmann::json;

// The problems found in one file, each as "file: /json/pointer: what was expected".
struct Problems {
  std::string file;
  std::vector<std::string> lines;

  void Add(const std::string& pointer, const std::string& message);
  bool empty() const { return lines.empty(); }
};

// RFC 6901 pointer step: "/" + key with '~' and '/' escaped.
std::string PointerStep(const std::string& pointer, const std::string& key);
std::string PointerStep(const std::string& pointer, size_t index);
// A short quotation of a JSON value for messages: "fast", 3, an object, an array.
std::string Describe(const Json& value);

// Turns {"ref": ...} and {"asset": ...} values into objects. The reader checks the
// value's shape; the resolver knows the object tree and the asset database.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // `component` is empty when the value names none. Returns nullptr and sets `error`
  // (what went wrong, without file or pointer) when the reference cannot be resolved.
  virtual Object* ResolveObjectPath(const std::string& path, const std::string& component, const TypeDesc& type,
                                    std::string& error) = 0;
  virtual Object* ResolveAsset(const std::string& path, const std::string& component, const TypeDesc& type,
                               std::string& error) = 0;
};

// Picks what a reference of `type` means on a loaded object: the object itself, or
// for a GameObject the first component of that type (or the named component).
Object* PickReferenceTarget(Object* found, const std::string& where, const std::string& component,
                            const TypeDesc& type, std::string& error);

// Reads the fields of one object (a component, an asset, a nested record) from a
// JSON object. Fields missing from the JSON keep their defaults; keys that name no
// field are reported by Finish().
class JsonFieldReader final : public FieldVisitor {
 public:
  JsonFieldReader(const Json& object, std::string pointer, Problems& problems, ReferenceResolver* resolver,
                  std::string ownerType);
  // Reports the keys that no field took. Call once, after the visit.
  void Finish();

  void Field(const char* name, bool& v) override;
  void Field(const char* name, int& v) override;
  void Field(const char* name, float& v) override;
  void Field(const char* name, std::string& v) override;
  void Field(const char* name, Color& v) override;
  void Field(const char* name, Vec2& v) override;
  void Field(const char* name, Vec3& v) override;
  void Field(const char* name, Quat& v) override;
  void Field(const char* name, LayerMask& v) override;
  void Field(const char* name, FloatCurve& v) override;
  void EnumField(const char* name, int& v, const EnumDesc& desc) override;
  void RefField(const char* name, RefBase& v, const TypeDesc& type) override;
  void AssetField(const char* name, RefBase& v, const TypeDesc& type) override;
  void ListField(const char* name, ListAdapter& list) override;
  void StructField(const char* name, StructAdapter& s) override;

 private:
  struct Scope {
    const Json* object;
    std::string pointer;
    std::string ownerType;
    std::vector<std::string> known;  // field names visited, in order
    std::vector<std::string> used;   // keys taken
  };
  // The JSON value for the field `name` (or the pending list element when the name is
  // empty); nullptr when the field is absent. `pointer` receives its JSON pointer.
  const Json* Take(const char* name, std::string& pointer);
  void Expected(const std::string& pointer, const std::string& what, const Json& got);
  bool ReadFloat(const Json& j, const std::string& pointer, float& out);
  void ReadReference(const char* name, RefBase& v, const TypeDesc& type, bool assetField);
  void FinishScope(const Scope& s);

  Problems& _problems;
  ReferenceResolver* _resolver;
  std::vector<Scope> _scopes;
  const Json* _element = nullptr;  // the list element the next unnamed field reads
  std::string _elementPointer;
};

// Writes fields as JSON in the same shapes the reader takes. References become
// {"ref": "Root/Child", "component": "Type"} or {"asset": "path.json"}.
class JsonFieldWriter final : public FieldVisitor {
 public:
  explicit JsonFieldWriter(Json& out);

  void Field(const char* name, bool& v) override;
  void Field(const char* name, int& v) override;
  void Field(const char* name, float& v) override;
  void Field(const char* name, std::string& v) override;
  void Field(const char* name, Color& v) override;
  void Field(const char* name, Vec2& v) override;
  void Field(const char* name, Vec3& v) override;
  void Field(const char* name, Quat& v) override;
  void Field(const char* name, LayerMask& v) override;
  void Field(const char* name, FloatCurve& v) override;
  void EnumField(const char* name, int& v, const EnumDesc& desc) override;
  void RefField(const char* name, RefBase& v, const TypeDesc& type) override;
  void AssetField(const char* name, RefBase& v, const TypeDesc& type) override;
  void ListField(const char* name, ListAdapter& list) override;
  void StructField(const char* name, StructAdapter& s) override;

 private:
  Json& Slot(const char* name);
  std::vector<Json*> _stack;
};

// The JSON form of a reference target (used by the writer and the state dump).
Json ReferenceToJson(Object* o);
