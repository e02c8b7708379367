// A picture for sprite renderers: a texture (white when none), the part of it used,
// how many pixels make a world unit, and the pivot within the picture.
#pragma once

#include "platform/core/Asset.h"
#include "platform/render/Texture.h"

class Sprite : public Asset {
  CS_OBJECT(Sprite)

 public:
  AssetRef<Texture> texture;
  Vec2 rectPosition{0.f};  // pixels from the texture's bottom-left
  Vec2 rectSize{0.f};      // pixels; zero means the whole texture
  float pixelsPerUnit = 100.f;
  Vec2 pivot{0.5f, 0.5f};  // 0..1 across the rect

  void Fields(FieldVisitor& v) override {
    Visit(v, "texture", texture);
    Visit(v, "rectPosition", rectPosition);
    Visit(v, "rectSize", rectSize);
    Visit(v, "pixelsPerUnit", pixelsPerUnit);
    Visit(v, "pivot", pivot);
  }
  // Size in world units (1x1 for a sprite without a texture).
  Vec2 worldSize() const;
  // The rect in texture coordinates: (u0, v0, u1, v1).
  Vec4 uvRect() const;
};
