// The colour symbols: for players who cannot tell some colours apart, every colour the
// game uses carries its own shape (each colour file names one, the registry names the
// rainbow's), drawn on the body parts wearing it, on the loaded missile, by the
// crosshair and the scope, and on the HUD's missile icons while the player's setting
// is on. This holds the shapes and the setting; the pictures are drawn by the parts'
// marks (characters) and the interface icons (hud).
#pragma once

#include <vector>

#include "platform/core/Fields.h"

enum class ColorSymbol {
  None = 0,
  Circle,
  Triangle,
  Square,
  Diamond,
  Star,
  Cross,
  Heart,
  Hexagon,
  Crescent,
  Arrow,
  Bolt,
  Drop,
  Arch,
};

template <>
struct EnumNames<ColorSymbol> {
  static constexpr const char* names[] = {"None",    "Circle",   "Triangle", "Square", "Diamond",
                                          "Star",    "Cross",    "Heart",    "Hexagon", "Crescent",
                                          "Arrow",   "Bolt",     "Drop",     "Arch"};
};

namespace ColorSymbols {
// The shape's outline as a simple polygon (counter-clockwise), inside the unit square
// centred on the origin (-0.5..0.5 on both axes); empty for None.
std::vector<Vec2> Outline(ColorSymbol symbol);
const char* Name(ColorSymbol symbol);

// The player's setting, kept in the preferences store with the other settings (off
// until the player turns it on). Setting it stores and flushes it at once.
inline constexpr const char* kPrefsKey = "ColorSymbols";
bool Enabled();
void SetEnabled(bool on);
void Toggle();
}  // namespace ColorSymbols
