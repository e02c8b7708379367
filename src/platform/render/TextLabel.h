// A line (or lines, split at '\n') of text in DejaVu Sans Bold. In world space the
// text lies in its object's XY plane, reading along +X, `fontSize` world units tall;
// in screen space the object's position is in pixels from the bottom-left corner and
// `fontSize` is in pixels. `alignment` places the text around that point.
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

  void Fields(FieldVisitor& v) override;
  void SetText(const std::string& t) { text = t; }
  // Width and height of the laid-out text in the label's units (world or pixels).
  Vec2 Measure() const;
};
