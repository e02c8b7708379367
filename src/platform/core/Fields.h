// Field reflection. Every component and data-asset type lists its authored fields
// once, in declaration order, in `void Fields(FieldVisitor& v)`:
//
//   void Fields(FieldVisitor& v) override {
//     Visit(v, "speed", speed);
//     Visit(v, "target", target);      // Ref<Transform>
//     Visit(v, "config", config);      // AssetRef<GameConfig>
//     Visit(v, "levels", levels);      // std::vector<...> of any field type
//   }
//
// Loading from JSON, validation, the state dump and instantiation's deep copy are all
// visitors over that one list; nothing else enumerates fields.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

// Runtime type identity for reference fields: the registered name and a test that an
// object is (or derives from) the type.
struct TypeDesc {
  const char* name;
  bool (*isInstance)(const Object*);
};

template <class T>
const TypeDesc& TypeOf() {
  static const TypeDesc desc{T::StaticTypeName(), [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
  return desc;
}

// Declares the type's registered name. Put it first in the class body.
#define CS_OBJECT(T)                                              \
 public:                                                          \
  static constexpr const char* StaticTypeName() { return #T; }    \
  const char* TypeName() const override { return #T; }            \
                                                                  \
 private:

// A bit set of the 32 layers; authored as a list of layer names.
struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  static constexpr LayerMask All() { return {0xffffffffu}; }
  bool operator==(const LayerMask&) const = default;
};

// A reference to a data asset (variables, configurations, materials, templates ...).
// Assets live for the whole run, so this is a Ref only for uniformity.
template <class T>
class AssetRef : public Ref<T> {
 public:
  using Ref<T>::Ref;
  AssetRef& operator=(T* o) {
    this->Set(o);
    return *this;
  }
};

// Enumerations are authored by name. Specialise EnumNames<E> with the names in value
// order (values 0, 1, 2 ...):
//   template <> struct EnumNames<LevelType> { static constexpr const char* names[] = {"Standard", "Sniper"}; };
template <class E>
struct EnumNames;

struct EnumDesc {
  const char* const* names;
  int count;
};

class FieldVisitor;

// A list field seen from a visitor: its length can be read and changed and each element
// visited in turn. Elements are visited with an empty name.
class ListAdapter {
 public:
  virtual ~ListAdapter() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  virtual void VisitElement(FieldVisitor& v, size_t i) = 0;
};

// A nested record (a plain struct with its own Fields()).
class StructAdapter {
 public:
  virtual ~StructAdapter() = default;
  virtual void VisitFields(FieldVisitor& v) = 0;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Color& v) = 0;
  virtual void Field(const char* name, Vec2& v) = 0;
  virtual void Field(const char* name, Vec3& v) = 0;
  virtual void Field(const char* name, Quat& v) = 0;  // authored as Euler degrees
  virtual void Field(const char* name, LayerMask& v) = 0;
  virtual void Field(const char* name, FloatCurve& v) = 0;
  virtual void EnumField(const char* name, int& v, const EnumDesc& desc) = 0;
  // A reference to a scene object or component (or to a template's root, see data-format).
  virtual void RefField(const char* name, RefBase& v, const TypeDesc& type) = 0;
  // A reference to a data asset.
  virtual void AssetField(const char* name, RefBase& v, const TypeDesc& type) = 0;
  virtual void ListField(const char* name, ListAdapter& list) = 0;
  virtual void StructField(const char* name, StructAdapter& s) = 0;
};

// A visitor that ignores every field: derive from it and override only the kinds a
// walk cares about (finding one colour, following asset references, ...).
class FieldVisitorBase : public FieldVisitor {
 public:
  void Field(const char*, bool&) override {}
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
  void Field(const char*, std::string&) override {}
  void Field(const char*, Color&) override {}
  void Field(const char*, Vec2&) override {}
  void Field(const char*, Vec3&) override {}
  void Field(const char*, Quat&) override {}
  void Field(const char*, LayerMask&) override {}
  void Field(const char*, FloatCurve&) override {}
  void EnumField(const char*, int&, const EnumDesc&) override {}
  void RefField(const char*, RefBase&, const TypeDesc&) override {}
  void AssetField(const char*, RefBase&, const TypeDesc&) override {}
  void ListField(const char*, ListAdapter&) override {}
  void StructField(const char*, StructAdapter&) override {}
};

// ---- Visit(): one entry point for every field type ------------------------------

inline void Visit(FieldVisitor& v, const char* n, bool& x) { v.Field(n, x); }
inline void Visit(FieldVisitor& v, const char* n, int& x) { v.Field(n, x); }
inline void Visit(FieldVisitor& v, const char* n, float& x) { v.Field(n, x); }
inline void Visit(FieldVisitor& v, const char* n, std::string& x) { v.Field(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Color& x) { v.Field(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Vec2& x) { v.Field(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Vec3& x) { v.Field(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Quat& x) { v.Field(n, x); }
inline void Visit(FieldVisitor& v, const char* n, LayerMask& x) { v.Field(n, x); }
inline void Visit(FieldVisitor& v, const char* n, FloatCurve& x) { v.Field(n, x); }

template <class E>
  requires std::is_enum_v<E>
void Visit(FieldVisitor& v, const char* n, E& x) {
  static const EnumDesc desc{EnumNames<E>::names, int(std::size(EnumNames<E>::names))};
  int i = int(x);
  v.EnumField(n, i, desc);
  x = E(i);
}

template <class T>
void Visit(FieldVisitor& v, const char* n, Ref<T>& x) {
  v.RefField(n, x, TypeOf<T>());
}

template <class T>
void Visit(FieldVisitor& v, const char* n, AssetRef<T>& x) {
  v.AssetField(n, x, TypeOf<T>());
}

// Plain records: any struct with `void Fields(FieldVisitor&)`.
template <class S>
  requires requires(S s, FieldVisitor& fv) { s.Fields(fv); }
void Visit(FieldVisitor& v, const char* n, S& x) {
  struct Adapter final : StructAdapter {
    S& s;
    explicit Adapter(S& s_) : s(s_) {}
    void VisitFields(FieldVisitor& fv) override { s.Fields(fv); }
  } a(x);
  v.StructField(n, a);
}

template <class T>
void Visit(FieldVisitor& v, const char* n, std::vector<T>& x) {
  static_assert(!std::is_same_v<T, bool>, "std::vector<bool> cannot be visited; use std::vector<int>");
  struct Adapter final : ListAdapter {
    std::vector<T>& vec;
    explicit Adapter(std::vector<T>& v_) : vec(v_) {}
    size_t Size() const override { return vec.size(); }
    void Resize(size_t size) override { vec.resize(size); }
    void VisitElement(FieldVisitor& fv, size_t i) override { Visit(fv, "", vec[i]); }
  } a(x);
  v.ListField(n, a);
}
