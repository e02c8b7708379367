/*
 * Measures a label by running the font's layout on its text, size and alignment, keeping the
 * extent and discarding the glyph quads.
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
}

Vec2 TextLabel::Measure() const {
  std::vector<Font::GlyphQuad> quads;
  Vec2 extent{0.f};
  Font::Layout(text, fontSize, alignment, quads, &extent);
  return extent;
}
