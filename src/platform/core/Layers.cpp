/*
 * Maps 32 layer slots to names and back through one table, built on first use, that lookups scan
 * and SetName edits in place.
 */
#include "platform/core/Layers.h"

#include <array>

namespace {
std::array<std::string, Layers::Count>& names() {
  static std::array<std::string, Layers::Count> n = [] {
    std::array<std::string, Layers::Count> a{};
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match the first of
  // them, slot 3 by default.
  if (name.empty()) return -1;
  for (int i = 0; i < Count; ++i)
    if (names()[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string empty;
  return layer >= 0 && layer < Count ? names()[layer] : empty;
}

void Layers::SetName(int layer, const std::string& name) {
  if (layer >= 0 && layer < Count) names()[layer] = name;
}

void Layers::ResetToDefaults() {
  // Clearing first also drops names given to the other slots.
  for (auto& n : names()) n.clear();
  names()[0] = "Default";
  names()[1] = "TransparentFX";
  names()[2] = "Ignore Raycast";
  names()[4] = "Water";
  names()[5] = "UI";
}

LayerMask Layers::GetMask(std::initializer_list<const char*> list) {
  LayerMask m;
  for (const char* n : list) {
    const int l = NameToLayer(n);
    // The -1 of an unknown name must not reach the shift. "Water" and "UI" give 16 | 32 = 48.
    if (l >= 0) m.value |= 1u << l;
  }
  return m;
}
