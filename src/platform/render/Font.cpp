/*
 * Turns strings into textured quads against a glyph atlas that is baked on first use and shared by
 * later calls. Layout decodes the text one code point at a time and appends quads in baked pixels,
 * then makes a second pass that aligns each line, centres the block and scales it to the requested
 * size. The second pass is needed because a line's width is known only at its end and the block's
 * height only after the last line.
 */
#include "platform/render/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <mutex>

#include "platform/render/FontSource.h"

namespace {
constexpr int kFirstChar = 32;
constexpr int kCharCount = 95;  // printable ASCII
constexpr float kBakePixels = 48.f;
constexpr int kAtlasSize = 512;

struct Baked {
  Font::Atlas atlas;
  stbtt_bakedchar chars[kCharCount];
  float ascent = 0.f, descent = 0.f, lineGap = 0.f;  // baked pixels
};

// Concurrent first callers wait for a single bake; a missing font also counts as done, so it is
// not tried again.
const Baked& GetBaked() {
  static Baked baked;
  static std::once_flag once;
  std::call_once(once, [] {
    baked.atlas.width = baked.atlas.height = kAtlasSize;
    baked.atlas.alpha.assign(size_t(kAtlasSize) * kAtlasSize, 0);
    const unsigned char* font = FontFileBytes();
    if (!font) return;  // no glyphs: text takes no room and draws nothing
    stbtt_BakeFontBitmap(font, 0, kBakePixels, baked.atlas.alpha.data(), kAtlasSize, kAtlasSize, kFirstChar,
                         kCharCount, baked.chars);
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, font, 0)) {
      int a = 0, d = 0, g = 0;
      stbtt_GetFontVMetrics(&info, &a, &d, &g);
      const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
      baked.ascent = float(a) * scale;
      baked.descent = float(d) * scale;
      baked.lineGap = float(g) * scale;
    }
  });
  return baked;
}

// The next code point of a UTF-8 string; malformed bytes count as one unknown character.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) return '?';
  // Keeps the lead byte's payload bits: 0xC3 0xA9 gives 3 here, then 3 * 64 + 41 = 233.
  uint32_t cp = c & (0x3f >> extra);
  // Stops before a byte that is not a continuation, so a cut-off sequence does not swallow the
  // next character.
  while (extra-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
  return cp;
}
}  // namespace

const Font::Atlas& Font::GetAtlas() { return GetBaked().atlas; }

void Font::Layout(const std::string& text, float size, TextAlignment alignment, std::vector<GlyphQuad>& out,
                  Vec2* extent) {
  const Baked& b = GetBaked();
  const float scale = size / kBakePixels;
  // Descent is negative below the baseline, so subtracting it adds to the height.
  const float lineHeight = (b.ascent - b.descent + b.lineGap);
  // Split into lines of baked-pixel quads first, to align each line.
  struct Line {
    size_t first;
    float width;
  };
  // Starts at out.size() because quads already in the vector belong to the caller and must not be
  // moved.
  std::vector<Line> lines{{out.size(), 0.f}};
  const size_t start = out.size();
  float x = 0.f;
  size_t i = 0;
  int lineIndex = 0;
  while (i < text.size()) {
    uint32_t cp = NextCodePoint(text, i);
    if (cp == '\n') {
      lines.back().width = x;
      lines.push_back({out.size(), 0.f});
      x = 0.f;
      ++lineIndex;
      continue;
    }
    // Keeps the index into the baked table within 0 to 94.
    if (cp < uint32_t(kFirstChar) || cp >= uint32_t(kFirstChar + kCharCount)) cp = '?';
    float px = x, py = 0.f;
    stbtt_aligned_quad q;
    stbtt_GetBakedQuad(b.chars, kAtlasSize, kAtlasSize, int(cp) - kFirstChar, &px, &py, &q, 1);
    x = px;
    if (cp != ' ') {
      // stb's y grows downwards from the baseline; ours grows upwards.
      const float baseline = -float(lineIndex) * lineHeight;
      out.push_back({{q.x0, baseline - q.y1}, {q.x1, baseline - q.y0}, {q.s0, q.t1}, {q.s1, q.t0}});
    }
  }
  lines.back().width = x;
  float maxWidth = 0.f;
  for (const Line& l : lines) maxWidth = std::max(maxWidth, l.width);
  const float blockHeight = lineHeight * float(lines.size());
  // Centre the block vertically: the first baseline sits ascent below the top.
  const float top = blockHeight * 0.5f;
  // With two lines of height L, top is L, so the baselines land at L - ascent and -ascent before
  // scaling.
  for (size_t li = 0; li < lines.size(); ++li) {
    const size_t end = li + 1 < lines.size() ? lines[li + 1].first : out.size();
    const float w = lines[li].width;
    const float shift = alignment == TextAlignment::Left ? 0.f : alignment == TextAlignment::Center ? -w * 0.5f : -w;
    for (size_t g = std::max(lines[li].first, start); g < end; ++g) {
      GlyphQuad& q = out[g];
      q.min = (q.min + Vec2(shift, top - b.ascent)) * scale;
      q.max = (q.max + Vec2(shift, top - b.ascent)) * scale;
    }
  }
  if (extent) *extent = Vec2(maxWidth, blockHeight) * scale;
}
