/*
 * Moves field values between objects by way of a flat list in memory. CopyFields walks the source
 * with TapeWriter, which appends the values in order, then walks the destination with TapeReader,
 * which takes them back from the front. Field names are ignored, so values pair up purely by
 * position and both walks must visit the same kinds of fields in the same order. The tape holds
 * the source's own pointers; remapping happens while reading.
 */
#include "platform/core/FieldCopy.h"

#include <variant>

namespace {
using TapeValue =
    std::variant<bool, int, float, std::string, Color, Vec2, Vec3, Quat, LayerMask, FloatCurve, Object*, size_t>;

// Writes every visited value onto a tape, in visiting order.
class TapeWriter final : public FieldVisitor {
 public:
  explicit TapeWriter(std::vector<TapeValue>& tape) : _tape(tape) {}
  void Field(const char*, bool& v) override { _tape.emplace_back(v); }
  void Field(const char*, int& v) override { _tape.emplace_back(v); }
  void Field(const char*, float& v) override { _tape.emplace_back(v); }
  void Field(const char*, std::string& v) override { _tape.emplace_back(v); }
  void Field(const char*, Color& v) override { _tape.emplace_back(v); }
  void Field(const char*, Vec2& v) override { _tape.emplace_back(v); }
  void Field(const char*, Vec3& v) override { _tape.emplace_back(v); }
  void Field(const char*, Quat& v) override { _tape.emplace_back(v); }
  void Field(const char*, LayerMask& v) override { _tape.emplace_back(v); }
  void Field(const char*, FloatCurve& v) override { _tape.emplace_back(v); }
  void EnumField(const char*, int& v, const EnumDesc&) override { _tape.emplace_back(v); }
  void RefField(const char*, RefBase& v, const TypeDesc&) override { _tape.emplace_back(v.GetObject()); }
  void AssetField(const char*, RefBase& v, const TypeDesc&) override { _tape.emplace_back(v.GetObject()); }
  // The length goes on the tape ahead of the elements, because the reader must size its own list
  // before visiting it. A list of three floats takes four entries: 3, then the floats.
  void ListField(const char*, ListAdapter& list) override {
    const size_t n = list.Size();
    _tape.emplace_back(n);
    for (size_t i = 0; i < n; ++i) list.VisitElement(*this, i);
  }
  // Nested fields go inline with no marker of their own; the reader descends at the same point.
  void StructField(const char*, StructAdapter& s) override { s.VisitFields(*this); }

 private:
  std::vector<TapeValue>& _tape;
};

// Reads the tape back into another object of the same type.
class TapeReader final : public FieldVisitor {
 public:
  TapeReader(const std::vector<TapeValue>& tape, const RemapTable& remap) : _tape(tape), _remap(remap) {}
  void Field(const char*, bool& v) override { Take(v); }
  void Field(const char*, int& v) override { Take(v); }
  void Field(const char*, float& v) override { Take(v); }
  void Field(const char*, std::string& v) override { Take(v); }
  void Field(const char*, Color& v) override { Take(v); }
  void Field(const char*, Vec2& v) override { Take(v); }
  void Field(const char*, Vec3& v) override { Take(v); }
  void Field(const char*, Quat& v) override { Take(v); }
  void Field(const char*, LayerMask& v) override { Take(v); }
  void Field(const char*, FloatCurve& v) override { Take(v); }
  void EnumField(const char*, int& v, const EnumDesc&) override { Take(v); }
  void RefField(const char*, RefBase& v, const TypeDesc&) override { TakeRef(v); }
  void AssetField(const char*, RefBase& v, const TypeDesc&) override { TakeRef(v); }
  void ListField(const char*, ListAdapter& list) override {
    // Stays 0 if the tape has no length at this position, which empties the destination list.
    size_t n = 0;
    Take(n);
    list.Resize(n);
    for (size_t i = 0; i < n; ++i) list.VisitElement(*this, i);
  }
  void StructField(const char*, StructAdapter& s) override { s.VisitFields(*this); }

 private:
  // Copies the next entry into v only if it holds exactly type T; otherwise v keeps its value. The
  // position advances either way, so one mismatch does not shift the entries after it.
  template <class T>
  void Take(T& v) {
    if (_pos < _tape.size())
      if (const T* p = std::get_if<T>(&_tape[_pos])) v = *p;
    ++_pos;
  }
  void TakeRef(RefBase& v) {
    Object* o = nullptr;
    Take(o);
    auto it = _remap.find(o);
    // A pointer that is not a key of the table is set unchanged, so references to objects outside
    // it are shared with the source.
    v.Set(it != _remap.end() ? it->second : o);
  }
  const std::vector<TapeValue>& _tape;
  const RemapTable& _remap;
  size_t _pos = 0;
};
}  // namespace

void CopyFields(const std::function<void(FieldVisitor&)>& visitSource,
                const std::function<void(FieldVisitor&)>& visitDestination, const RemapTable& remap) {
  std::vector<TapeValue> tape;
  TapeWriter w(tape);
  visitSource(w);
  TapeReader r(tape, remap);
  visitDestination(r);
}
