/*
 * Derives a sprite's world size and texture coordinates from its pixel rect; unless both rect
 * sizes are positive, the whole texture is used.
 */
#include "platform/render/Sprite.h"

Vec2 Sprite::worldSize() const {
  const Texture* t = texture.get();
  if (!t) return {1.f, 1.f};
  const Vec2 size = rectSize.x > 0.f && rectSize.y > 0.f ? rectSize : Vec2(float(t->width()), float(t->height()));
  return size / (pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f);
}

Vec4 Sprite::uvRect() const {
  const Texture* t = texture.get();
  if (!t || rectSize.x <= 0.f || rectSize.y <= 0.f) return {0.f, 0.f, 1.f, 1.f};
  const float w = float(t->width()), h = float(t->height());
  // A 64x32 rect at (64, 0) in a 128x128 texture gives (0.5, 0, 1, 0.25).
  return {rectPosition.x / w, rectPosition.y / h, (rectPosition.x + rectSize.x) / w, (rectPosition.y + rectSize.y) / h};
}
