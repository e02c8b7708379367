/*
 * Builds a tree of JSON values in memory and prints it as indented text. Named section functions
 * sit in one list shared by the whole process. Build runs them in list order and gathers the
 * results under a root object, which WriteFile turns into text before it starts on the file. A
 * section's function runs only at build time, so anything it captures by reference must live until
 * then.
 */
#include "platform/core/StateDump.h"

#include "platform/core/Files.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/core/NumberText.h"

DumpValue DumpValue::MakeArray() {
  DumpValue v;
  v._kind = Kind::Array;
  return v;
}

DumpValue DumpValue::MakeObject() {
  DumpValue v;
  v._kind = Kind::Object;
  return v;
}

DumpValue DumpValue::Raw(std::string json) {
  DumpValue v;
  v._kind = Kind::Raw;
  v._text = std::move(json);
  return v;
}

DumpValue& DumpValue::Set(const std::string& key, DumpValue value) {
  // Any other kind becomes an empty object first: Set on a default-made null works, while Set on
  // an array drops its elements.
  if (_kind != Kind::Object) {
    _kind = Kind::Object;
    _items.clear();
  }
  for (auto& [k, v] : _items) {
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  }
  _items.emplace_back(key, std::move(value));
  return *this;
}

DumpValue& DumpValue::Push(DumpValue value) {
  if (_kind != Kind::Array) {
    _kind = Kind::Array;
    _items.clear();
  }
  _items.emplace_back(std::string(), std::move(value));
  return *this;
}

// The pointer aims into this value's own storage, so a later Set that adds a member may leave it
// dangling.
const DumpValue* DumpValue::Find(const std::string& key) const {
  if (_kind != Kind::Object) return nullptr;
  for (auto& [k, v] : _items)
    if (k == key) return &v;
  return nullptr;
}

namespace {
void WriteString(std::string& out, const std::string& s) {
  out += '"';
  // Unsigned matters: where char is signed, bytes from 0x80 up would compare below 0x20 and UTF-8
  // text would be escaped.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

void Indent(std::string& out, int n) { out.append(size_t(n) * 2, ' '); }
}  // namespace

void DumpValue::Write(std::string& out, int indent) const {
  switch (_kind) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += _int ? "true" : "false"; break;
    case Kind::Int: out += std::to_string(_int); break;
    case Kind::Number: {
      // JSON has no NaN or infinity; a broken number shows as null rather than
      // making the whole file unreadable.
      if (!std::isfinite(_number)) {
        out += "null";
        break;
      }
      // A double holds every float exactly, so the cast back loses nothing.
      out += _single ? NumberText::Format(float(_number)) : NumberText::Format(_number);
      break;
    }
    case Kind::String: WriteString(out, _text); break;
    // Empty text would leave a key without a value, so null stands in.
    case Kind::Raw: out += _text.empty() ? "null" : _text; break;
    case Kind::Array:
    case Kind::Object: {
      const bool obj = _kind == Kind::Object;
      if (_items.empty()) {
        out += obj ? "{}" : "[]";
        break;
      }
      out += obj ? "{\n" : "[\n";
      for (size_t i = 0; i < _items.size(); ++i) {
        Indent(out, indent + 1);
        if (obj) {
          WriteString(out, _items[i].first);
          out += ": ";
        }
        // The child's opening bracket follows its key on the same line; the indent passed places
        // its members and closing bracket.
        _items[i].second.Write(out, indent + 1);
        out += i + 1 < _items.size() ? ",\n" : "\n";
      }
      Indent(out, indent);
      out += obj ? '}' : ']';
      break;
    }
  }
}

std::string DumpValue::ToJson() const {
  std::string out;
  Write(out, 0);
  out += '\n';
  return out;
}

namespace {
std::vector<std::pair<std::string, StateDump::SectionFn>>& Sections() {
  // Made on first use, so a static initializer in another source file can register a section.
  static std::vector<std::pair<std::string, StateDump::SectionFn>> s;
  return s;
}
}  // namespace

void StateDump::AddSection(const std::string& name, SectionFn fn) {
  for (auto& [n, f] : Sections()) {
    if (n == name) {
      f = std::move(fn);
      return;
    }
  }
  Sections().emplace_back(name, std::move(fn));
}

void StateDump::RemoveSection(const std::string& name) {
  auto& s = Sections();
  for (auto it = s.begin(); it != s.end(); ++it) {
    if (it->first == name) {
      // Erasing invalidates the iterator, so the loop ends here; AddSection keeps names unique, so
      // no second match remains.
      s.erase(it);
      return;
    }
  }
}

bool StateDump::HasSection(const std::string& name) {
  for (auto& [n, f] : Sections())
    if (n == name) return true;
  return false;
}

DumpValue StateDump::Build() {
  DumpValue root = DumpValue::MakeObject();
  // The loop walks the live list, so a section's function must not add or remove sections. An
  // empty function yields null.
  for (auto& [name, fn] : Sections()) root.Set(name, fn ? fn() : DumpValue());
  return root;
}

bool StateDump::WriteFile(const std::string& path, std::string* error) {
  const std::string text = Build().ToJson();
  std::string why;
  if (Files::WriteAtomically(path, text, why)) return true;
  if (error) *error = why;
  return false;
}

void StateDump::Clear() { Sections().clear(); }
