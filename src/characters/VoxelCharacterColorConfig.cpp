/*
 * Looks up the colour and the symbol of a body part type. Both value getters go through
 * GetVoxelColorFromBodyPartType, the one place that maps a type to its field, and each turns a
 * null result into its own fallback. Callers of the pointer version must handle null themselves.
 */
#include "characters/VoxelCharacterColorConfig.h"

void VoxelCharacterColorConfig::Fields(FieldVisitor& v) {
  Visit(v, "head", head);
  Visit(v, "torso", torso);
  Visit(v, "armUpperLeft", armUpperLeft);
  Visit(v, "armUpperRight", armUpperRight);
  Visit(v, "armLowerLeft", armLowerLeft);
  Visit(v, "armLowerRight", armLowerRight);
  Visit(v, "legUpperLeft", legUpperLeft);
  Visit(v, "legUpperRight", legUpperRight);
  Visit(v, "legLowerLeft", legLowerLeft);
  Visit(v, "legLowerRight", legLowerRight);
}

// A type added to the enum needs a case here and a line in Fields; without the case it yields
// null, and so black with no symbol.
const VoxelColor* VoxelCharacterColorConfig::GetVoxelColorFromBodyPartType(BodyPartType b) const {
  const AssetRef<VoxelColor>* asset = nullptr;
  switch (b) {
    case BodyPartType::Head: asset = &head; break;
    case BodyPartType::Torso: asset = &torso; break;
    case BodyPartType::ArmUpperLeft: asset = &armUpperLeft; break;
    case BodyPartType::ArmUpperRight: asset = &armUpperRight; break;
    case BodyPartType::ArmLowerLeft: asset = &armLowerLeft; break;
    case BodyPartType::ArmLowerRight: asset = &armLowerRight; break;
    case BodyPartType::LegUpperLeft: asset = &legUpperLeft; break;
    case BodyPartType::LegUpperRight: asset = &legUpperRight; break;
    case BodyPartType::LegLowerLeft: asset = &legLowerLeft; break;
    case BodyPartType::LegLowerRight: asset = &legLowerRight; break;
  }
  // Null has two sources: a value that matches no case, or a field with no asset set.
  return asset ? asset->get() : nullptr;
}

Color VoxelCharacterColorConfig::GetColorFromBodyPartType(BodyPartType b) const {
  const VoxelColor* c = GetVoxelColorFromBodyPartType(b);
  return c ? c->color : Color::Black();
}

ColorSymbol VoxelCharacterColorConfig::GetSymbolFromBodyPartType(BodyPartType b) const {
  const VoxelColor* c = GetVoxelColorFromBodyPartType(b);
  return c ? c->symbol : ColorSymbol::None;
}
