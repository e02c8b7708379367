// The state dump (--dump-state FILE): a JSON object made of named sections. Each layer
// and game system that has state worth checking registers a section once, with a
// function that describes its current state as a DumpValue tree; the app writes the
// whole object at exit. Sections appear in registration order; registering a name
// again replaces its function in place.
//
//   StateDump::AddSection("coins", [] { return DumpValue(GameManager::Instance()->coins); });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A JSON value built in code without a JSON library: null, bool, integer, number,
// string, array or object (keys keep their insertion order).
class DumpValue {
 public:
  enum class Kind { Null, Bool, Int, Number, String, Array, Object, Raw };

  DumpValue() = default;
  DumpValue(bool b) : _kind(Kind::Bool), _int(b ? 1 : 0) {}
  DumpValue(int i) : _kind(Kind::Int), _int(i) {}
  DumpValue(int64_t i) : _kind(Kind::Int), _int(i) {}
  DumpValue(uint32_t i) : _kind(Kind::Int), _int(int64_t(i)) {}
  // Floats print with the digits a float needs (0.05, not 0.05000000074505806).
  DumpValue(float f) : _kind(Kind::Number), _number(f), _single(true) {}
  DumpValue(double d) : _kind(Kind::Number), _number(d) {}
  DumpValue(const char* s) : _kind(Kind::String), _text(s ? s : "") {}
  DumpValue(std::string s) : _kind(Kind::String), _text(std::move(s)) {}

  static DumpValue MakeArray();
  static DumpValue MakeObject();
  // Text that already is JSON (the data layer's field dumps); written as it stands.
  static DumpValue Raw(std::string json);

  Kind kind() const { return _kind; }
  // Objects: adds or replaces a member and returns *this, so calls chain.
  DumpValue& Set(const std::string& key, DumpValue value);
  // Arrays: appends.
  DumpValue& Push(DumpValue value);
  // Objects: the member's value, or nullptr.
  const DumpValue* Find(const std::string& key) const;
  size_t size() const { return _items.size(); }

  // Pretty-printed with two-space indents; numbers keep enough digits to read back.
  std::string ToJson() const;

 private:
  void Write(std::string& out, int indent) const;
  Kind _kind = Kind::Null;
  int64_t _int = 0;
  double _number = 0.0;
  bool _single = false;
  std::string _text;
  std::vector<std::pair<std::string, DumpValue>> _items;  // array items have empty keys
};

namespace StateDump {
using SectionFn = std::function<DumpValue()>;
void AddSection(const std::string& name, SectionFn fn);
void RemoveSection(const std::string& name);
bool HasSection(const std::string& name);
// Every section, evaluated now.
DumpValue Build();
// Writes Build() to `path` (through a temporary file renamed over it). False, with
// the reason in `error`, when the file cannot be written.
bool WriteFile(const std::string& path, std::string* error = nullptr);
// Drops every section (tests and the app between runs).
void Clear();
}  // namespace StateDump
