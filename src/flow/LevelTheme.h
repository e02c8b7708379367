// A level's look: the sky drawn behind the scene and the fog colour.
#pragma once

#include "platform/core/Asset.h"

class Material;

class LevelTheme final : public Asset {
  CS_OBJECT(LevelTheme)

 public:
  AssetRef<Material> skyMaterial;
  Color fogColor{0.7f, 0.78f, 0.85f, 1.f};

  void Fields(FieldVisitor& v) override;
};
