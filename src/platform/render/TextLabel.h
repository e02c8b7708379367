// A line (or lines, split at '\n') of text in DejaVu Sans Bold. In world space the
// text lies in its object's XY plane, reading along +X, `fontSize` world units tall;
// in screen space the object's position is in pixels from the bottom-left corner and
// `fontSize` is in pixels. `alignment` places the text around that point. With
// `maxWidth` set, a text wider than that is drawn smaller until it fits, so a long
// caption never runs out of its box. An `outlineColor` with some alpha draws a rim of
// that colour round every letter, so a light text reads on a light sky or snow too.
#pragma once

#include <string>

#include "platform/core/Component.h"

enum class TextAlignment { Left, Center, Right };
template <>
struct EnumNames<TextAlignment> {
  static constexpr const char* names[] = {"Left", "Center", "Right"};
};

class TextLabel : public Behaviour {
  CS_OBJECT(TextLabel)

 public:
  std::string text;
  Color color = Color::White();
  float fontSize = 1.f;
  TextAlignment alignment = TextAlignment::Center;
  bool screenSpace = false;
  int sortingOrder = 0;
  float maxWidth = 0.f;  // 0: no limit; else the widest line fits in this (label units)
  Color outlineColor{0.f, 0.f, 0.f, 0.f};  // transparent: no rim
  float outlineWidth = 0.07f;               // the rim's width, a share of the drawn size

  void Fields(FieldVisitor& v) override;
  void SetText(const std::string& t) { text = t; }
  // The size the text is drawn at: `fontSize`, shrunk to fit `maxWidth`.
  float DrawnFontSize() const;
  // Width and height of the laid-out text in the label's units (world or pixels), at
  // the drawn size.
  Vec2 Measure() const;
  // The box the glyphs' ink (and rim) covers around the label's point, at the drawn
  // size, in the label's units (empty for a blank text).
  void MeasureInk(Vec2& min, Vec2& max) const;
};
