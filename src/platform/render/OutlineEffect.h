// Highlights an object: while enabled, every mesh renderer on the object and below it
// gets a solid rim of `outlineColor`, `outlineWidth` world units wide, drawn around its
// silhouette.
#pragma once

#include "platform/core/Component.h"

class OutlineEffect : public Behaviour {
  CS_OBJECT(OutlineEffect)

 public:
  Color outlineColor{1.f, 0.85f, 0.1f, 1.f};
  float outlineWidth = 0.06f;

  void Fields(FieldVisitor& v) override {
    Visit(v, "outlineColor", outlineColor);
    Visit(v, "outlineWidth", outlineWidth);
  }
};
