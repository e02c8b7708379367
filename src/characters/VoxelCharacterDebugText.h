// A development label above an enemy: alive or dead, shootable parts left, and the
// voxel thinning in effect.
#pragma once

#include "platform/core/Component.h"

class TextLabel;
class VoxelColorCharacter;

class VoxelCharacterDebugText : public Behaviour {
  CS_OBJECT(VoxelCharacterDebugText)

 public:
  void Start() override;
  void Update() override;

  // The text for an enemy's state ("Alive \nParts: 7\nVoxelDivider: 1\nVoxelScale: 1\n").
  static std::string Describe(const VoxelColorCharacter& c);

 private:
  Ref<VoxelColorCharacter> _character;
  Ref<TextLabel> _text;
};
