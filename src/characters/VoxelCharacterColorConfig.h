// Which colour each body part of an enemy wears: one VoxelColor a body part type.
#pragma once

#include "characters/VoxelColor.h"
#include "figures/BodyPartType.h"
#include "platform/core/Asset.h"

class VoxelCharacterColorConfig final : public Asset {
  CS_OBJECT(VoxelCharacterColorConfig)

 public:
  AssetRef<VoxelColor> head;
  AssetRef<VoxelColor> torso;
  AssetRef<VoxelColor> armUpperLeft;
  AssetRef<VoxelColor> armUpperRight;
  AssetRef<VoxelColor> armLowerLeft;
  AssetRef<VoxelColor> armLowerRight;
  AssetRef<VoxelColor> legUpperLeft;
  AssetRef<VoxelColor> legUpperRight;
  AssetRef<VoxelColor> legLowerLeft;
  AssetRef<VoxelColor> legLowerRight;

  void Fields(FieldVisitor& v) override;

  // The colour for `b`; opaque black when its asset is empty or `b` is out of range,
  // so such a part is painted and matched as black.
  Color GetColorFromBodyPartType(BodyPartType b) const;
  // The symbol marking that colour; None where the colour is unset.
  ColorSymbol GetSymbolFromBodyPartType(BodyPartType b) const;
  const VoxelColor* GetVoxelColorFromBodyPartType(BodyPartType b) const;
};
