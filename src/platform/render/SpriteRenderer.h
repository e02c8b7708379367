// Draws a sprite as a quad in its object's XY plane, tinted by `color`. Without a
// sprite it draws a plain tinted unit square.
#pragma once

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

class SpriteRenderer : public Renderer {
  CS_OBJECT(SpriteRenderer)

 public:
  AssetRef<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;  // higher draws later among blended things

  void Fields(FieldVisitor& v) override {
    Visit(v, "sprite", sprite);
    Visit(v, "color", color);
    Visit(v, "flipX", flipX);
    Visit(v, "flipY", flipY);
    Visit(v, "sortingOrder", sortingOrder);
    Renderer::Fields(v);
  }
};
