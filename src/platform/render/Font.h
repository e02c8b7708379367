// The text font (DejaVu Sans Bold, embedded in the binary), baked once into an alpha
// atlas, and the layout of a string into glyph quads. Private to the renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/TextLabel.h"

namespace Font {
struct Atlas {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;  // rows top-down, as baked
};
struct GlyphQuad {
  Vec2 min, max;      // in text units, y up, origin at the anchor
  Vec2 uvMin, uvMax;  // in the atlas (v down)
};
const Atlas& GetAtlas();
// Lays out `text` with lines `size` tall, aligned horizontally around x = 0 and centred
// vertically on y = 0. Writes the block's width and height to `extent` when given.
void Layout(const std::string& text, float size, TextAlignment alignment, std::vector<GlyphQuad>& out,
            Vec2* extent = nullptr);
}  // namespace Font
