// The voxel materials, one lit and one unlit per distinct colour (by 8-bit RGB),
// shared by every enemy, loose voxel and weak spot, so that objects of one colour
// batch together. Lives from its first use to the end of the run, across scene loads;
// its caches only grow.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "common/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Material;

class MaterialManager : public Singleton<MaterialManager> {
  CS_OBJECT(MaterialManager)

 public:

  // The cache key of a colour: RGB as six upper-case hex digits, each channel times
  // 255 rounded to nearest (halves to even) and clamped; alpha is not part of it.
  static std::string ColorKey(const Color& c);

  Material* GetVoxelMaterialFromColor(const Color& color);
  // Slightly lightened (10% of the way to white) so loose voxels read brighter
  // than the figure they came from.
  Material* GetUnlitVoxelMaterialFromColor(const Color& color);
  Material* IndestructibleMaterial();
  // A fresh lit material of that colour, outside the caches (the authoring preview).
  Material* MakePreviewMaterial(const Color& color);

  // Loose voxels are drawn by material slot: the slot of a material (given one on
  // first use and handed to the debris renderer; slot 0 is "no material", drawn with
  // the plain unlit base), and the material of a slot.
  int DebrisMaterialId(Material* m);
  Material* DebrisMaterial(int id) const;

  size_t litCount() const { return _voxelMaterials.size(); }
  size_t unlitCount() const { return _voxelMaterialsUnlit.size(); }

 private:
  // The templates from the registry Index; stand-ins when it names none.
  Material* BaseLit();
  Material* BaseUnlit();

  std::unordered_map<std::string, Ref<Material>> _voxelMaterials;
  std::unordered_map<std::string, Ref<Material>> _voxelMaterialsUnlit;
  std::vector<Ref<Material>> _debrisMaterials;
  // Stand-ins made once when the registry names no base material.
  Ref<Material> _fallbackLit, _fallbackUnlit, _fallbackIndestructible;
};
