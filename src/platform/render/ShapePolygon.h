// A vector polygon in its object's XY plane from a list of points (any simple polygon,
// convex or not): filled and/or outlined. Sizes are world units.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class ShapePolygon : public Behaviour {
  CS_OBJECT(ShapePolygon)

 public:
  std::vector<Vec2> points;
  bool filled = true;
  Color color = Color::White();
  float outlineWidth = 0.f;  // 0: no outline
  Color outlineColor = Color::Black();
  int sortingOrder = 0;

  void Fields(FieldVisitor& v) override;
};

// Triangulates a simple polygon by ear clipping; returns index triples into `points`.
// Fewer than three points, or a degenerate polygon, gives an empty list.
std::vector<int> TriangulatePolygon(const std::vector<Vec2>& points);
