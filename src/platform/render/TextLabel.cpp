/*
 * Registers the label's fields and measures its text through Font::Layout. DrawnFontSize settles
 * the size first, and both measuring methods lay out with it, so their results agree on any
 * shrinking to maxWidth.
 */
#include "platform/render/TextLabel.h"

#include "platform/render/Font.h"

void TextLabel::Fields(FieldVisitor& v) {
  Visit(v, "text", text);
  Visit(v, "color", color);
  Visit(v, "fontSize", fontSize);
  Visit(v, "alignment", alignment);
  Visit(v, "screenSpace", screenSpace);
  Visit(v, "sortingOrder", sortingOrder);
  Visit(v, "maxWidth", maxWidth);
  Visit(v, "outlineColor", outlineColor);
  Visit(v, "outlineWidth", outlineWidth);
}

float TextLabel::DrawnFontSize() const {
  if (maxWidth <= 0.f || fontSize <= 0.f) return fontSize;
  std::vector<Font::GlyphQuad> quads;
  Vec2 extent{0.f};
  Font::Layout(text, fontSize, alignment, quads, &extent);
  // Only ever shrinks: size 2 with an extent of 10 and a maxWidth of 5 gives 1.
  return extent.x > maxWidth ? fontSize * maxWidth / extent.x : fontSize;
}

Vec2 TextLabel::Measure() const {
  std::vector<Font::GlyphQuad> quads;
  Vec2 extent{0.f};
  Font::Layout(text, DrawnFontSize(), alignment, quads, &extent);
  return extent;
}

void TextLabel::MeasureInk(Vec2& min, Vec2& max) const {
  std::vector<Font::GlyphQuad> quads;
  const float size = DrawnFontSize();
  Font::Layout(text, size, alignment, quads);
  // Stays a zero box when the layout yields no quads.
  min = max = Vec2(0.f);
  for (size_t i = 0; i < quads.size(); ++i) {
    // The first quad replaces the zeros, otherwise the origin would always be included.
    min = i == 0 ? quads[i].min : glm::min(min, quads[i].min);
    max = i == 0 ? quads[i].max : glm::max(max, quads[i].max);
  }
  // The rim reaches past the letters.
  if (!quads.empty() && outlineColor.a > 0.f && outlineWidth > 0.f) {
    // outlineWidth is a fraction of the drawn size: 0.1 at size 2 adds 0.2 on each side.
    min -= Vec2(outlineWidth * size);
    max += Vec2(outlineWidth * size);
  }
}
