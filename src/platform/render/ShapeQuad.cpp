#include "platform/render/ShapeQuad.h"

void ShapeQuad::Fields(FieldVisitor& v) {
  Visit(v, "width", width);
  Visit(v, "height", height);
  Visit(v, "cornerRadius", cornerRadius);
  Visit(v, "filled", filled);
  Visit(v, "color", color);
  Visit(v, "outlineWidth", outlineWidth);
  Visit(v, "outlineColor", outlineColor);
  Visit(v, "sortingOrder", sortingOrder);
  Visit(v, "hidesBelow", hidesBelow);
}

std::vector<Vec2> ShapeQuad::Outline() const {
  const float hw = std::max(width, 0.f) * 0.5f, hh = std::max(height, 0.f) * 0.5f;
  const float r = Mathf::Clamp(cornerRadius, 0.f, std::min(hw, hh));
  if (r <= 0.f) return {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  // Eight segments a corner keep the curve smooth at interface sizes.
  constexpr int kSegments = 8;
  const Vec2 centres[4] = {{hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}};
  std::vector<Vec2> pts;
  for (int c = 0; c < 4; ++c) {
    const float a0 = -90.f + 90.f * float(c);
    for (int s = 0; s <= kSegments; ++s) {
      const float a = (a0 + 90.f * float(s) / kSegments) * Mathf::Deg2Rad;
      const Vec2 p = centres[c] + Vec2(std::cos(a), std::sin(a)) * r;
      // Where a side is all corner (a radius of half the height, or of half both
      // sides: a pill or a disc) two corners meet in one point; a repeated point
      // would leave the outline with no corner to cut the fill from.
      if (!pts.empty() && glm::length(p - pts.back()) < 1e-6f * std::max(hw, hh)) continue;
      pts.push_back(p);
    }
  }
  if (pts.size() > 1 && glm::length(pts.front() - pts.back()) < 1e-6f * std::max(hw, hh)) pts.pop_back();
  return pts;
}
