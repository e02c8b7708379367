// A named colour that body parts are painted with. Colour configurations refer to
// these assets, so several enemies can share one red.
#pragma once

#include "platform/core/Asset.h"

class VoxelColor final : public Asset {
  CS_OBJECT(VoxelColor)

 public:
  Color color{0.f, 0.f, 0.f, 1.f};  // opaque black until authored

  void Fields(FieldVisitor& v) override;
};
