// A vector rectangle in its object's XY plane: filled, with rounded corners and an
// optional outline. Sizes are world units. A quad that `hidesBelow` is a curtain: its
// camera leaves out every blended thing of a lower sorting order, so a backdrop that
// covers the window over the interface hides the interface under it (no text or
// button of it shows through) while what other cameras drew, the world, still shows
// dimmed through its colour.
#pragma once

#include "platform/core/Component.h"

class ShapeQuad : public Behaviour {
  CS_OBJECT(ShapeQuad)

 public:
  float width = 1.f;
  float height = 1.f;
  float cornerRadius = 0.f;  // clamped to half the shorter side
  bool filled = true;
  Color color = Color::White();
  float outlineWidth = 0.f;  // 0: no outline; drawn inside the edge
  Color outlineColor = Color::Black();
  int sortingOrder = 0;
  bool hidesBelow = false;

  void Fields(FieldVisitor& v) override;
  // The outline of the shape as a closed polygon (counter-clockwise), in local units.
  std::vector<Vec2> Outline() const;
};
