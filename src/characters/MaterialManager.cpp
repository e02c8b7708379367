#include "characters/MaterialManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flow/Index.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/services/DebrisRenderer.h"

namespace {
// A channel that is not a number reads as 0 and the rest clamp to 0..1, so no bad
// value reaches the key's integer conversion or a material.
float CleanChannel(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
Color Clean(const Color& c) { return {CleanChannel(c.r), CleanChannel(c.g), CleanChannel(c.b), CleanChannel(c.a)}; }
}  // namespace

// Colour (1, 0.5, 0) gives FF8000: 0.5 * 255 is 127.5, which rounds to the even 128, hex 80.
std::string MaterialManager::ColorKey(const Color& c) {
  auto byte = [](float v) {
    // nearbyint rounds halves to even in the default rounding mode.
    return int(std::nearbyint(double(CleanChannel(v)) * 255.0));
  };
  // Six digits and the terminator take seven bytes. The clamp in CleanChannel is what holds each
  // channel to two digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

// The Index is asked on every call, so a base it names later serves the copies made from then on;
// materials already cached stay as they are.
Material* MaterialManager::BaseLit() {
  if (Index* index = Index::instance(); index && index->baseVoxelMaterial) return index->baseVoxelMaterial.get();
  if (!_fallbackLit) _fallbackLit = Material::Create("Lit", Color::White(), this);
  return _fallbackLit.get();
}

Material* MaterialManager::BaseUnlit() {
  if (Index* index = Index::instance(); index && index->baseVoxelMaterialUnlit)
    return index->baseVoxelMaterialUnlit.get();
  if (!_fallbackUnlit) _fallbackUnlit = Material::Create("Unlit", Color::White(), this);
  return _fallbackUnlit.get();
}

Material* MaterialManager::IndestructibleMaterial() {
  if (Index* index = Index::instance(); index && index->indestructibleVoxelMaterial)
    return index->indestructibleVoxelMaterial.get();
  if (!_fallbackIndestructible) _fallbackIndestructible = Material::Create("Lit", Color(0.35f, 0.35f, 0.38f, 1.f), this);
  return _fallbackIndestructible.get();
}

Material* MaterialManager::GetVoxelMaterialFromColor(const Color& raw) {
  const Color color = Clean(raw);
  const std::string key = ColorKey(color);
  auto it = _voxelMaterials.find(key);
  // An entry whose material is gone counts as a miss and is filled again under the same key.
  // Otherwise the first colour asked for under a key sets the material's exact colour and alpha
  // for later requests.
  if (it != _voxelMaterials.end() && it->second) return it->second.get();
  Material* m = BaseLit()->Copy(this);  // the caches live as long as the manager
  m->color = color;
  m->name = "Voxel " + key;
  _voxelMaterials[key] = m;
  return m;
}

Material* MaterialManager::GetUnlitVoxelMaterialFromColor(const Color& raw) {
  const Color color = Clean(raw);
  const std::string key = ColorKey(color);
  auto it = _voxelMaterialsUnlit.find(key);
  if (it != _voxelMaterialsUnlit.end() && it->second) return it->second.get();
  Material* m = BaseUnlit()->Copy(this);
  // Moves a channel a tenth of the way to 1: 0.5 becomes 0.55 and 1 stays 1. Alpha is treated the
  // same way.
  auto lighten = [](float v) { return v + (1.f - v) * 0.1f; };
  m->color = Color(lighten(color.r), lighten(color.g), lighten(color.b), lighten(color.a));
  // The key comes from the colour asked for, not the lightened one, so the next request for that
  // colour finds this material.
  m->name = "Voxel unlit " + key;
  _voxelMaterialsUnlit[key] = m;
  return m;
}

Material* MaterialManager::MakePreviewMaterial(const Color& color) {
  Material* m = BaseLit()->Copy();
  m->color = color;
  return m;
}

int MaterialManager::DebrisMaterialId(Material* m) {
  DebrisRenderer& debris = DebrisRenderer::Get();
  // Done before the null test, so slot 0 has its material even when the first request is for no
  // material, and it follows the current unlit base.
  debris.SetMaterial(0, BaseUnlit());
  if (!m) return 0;
  // Slot numbers are list positions plus one, as 0 is taken: the first material gets 1. The list
  // must only be appended to, or numbers already given out would point to other materials.
  for (size_t i = 0; i < _debrisMaterials.size(); ++i)
    if (_debrisMaterials[i].get() == m) return int(i) + 1;
  _debrisMaterials.emplace_back(m);
  const int id = int(_debrisMaterials.size());
  debris.SetMaterial(id, m);
  return id;
}

Material* MaterialManager::DebrisMaterial(int id) const {
  // Slot 0 also gives null, as do numbers never handed out.
  if (id < 1 || id > int(_debrisMaterials.size())) return nullptr;
  return _debrisMaterials[size_t(id - 1)].get();
}
