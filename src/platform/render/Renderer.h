// The base of everything drawn from a scene object: its materials (one per sub-mesh)
// and the switches every renderer shares. `material()` gives the renderer its own copy
// of the first material on first use, so that changing it leaves others alone;
// `sharedMaterial()` is the material as assigned.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

class Renderer : public Behaviour {
 public:
  static constexpr const char* StaticTypeName() { return "Renderer"; }
  std::vector<AssetRef<Material>> materials;
  bool castShadows = true;

  void Fields(FieldVisitor& v) override {
    Visit(v, "materials", materials);
    Visit(v, "castShadows", castShadows);
  }

  Material* sharedMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }
  void SetSharedMaterial(Material* m) { SetMaterial(0, m); }
  std::vector<Material*> sharedMaterials() const;
  void SetMaterial(int index, Material* m);
  // The renderer's own copy of its first material (made on first use).
  Material* material();
  // The layer of the object, for cameras' culling masks.
  int layer() const;
  // Drawn by cameras: enabled and on an active object.
  bool isVisible() const { return isActiveAndEnabled(); }

 private:
  Ref<Material> _ownCopy;
};
