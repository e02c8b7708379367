// A named colour that body parts are painted with. Colour configurations refer to
// these assets, so several enemies can share one red. Each colour carries the symbol
// that marks it for players who cannot tell colours apart (common/ColorSymbol.h).
#pragma once

#include <string>
#include <vector>

#include "common/ColorSymbol.h"
#include "platform/core/Asset.h"

class VoxelColor final : public Asset {
  CS_OBJECT(VoxelColor)

 public:
  Color color{0.f, 0.f, 0.f, 1.f};  // opaque black until authored
  // Required: a colour file without a symbol is refused.
  ColorSymbol symbol = ColorSymbol::None;

  void Fields(FieldVisitor& v) override;
  void CollectProblems(std::vector<std::string>& out) const override;
  // Remembers the colour's symbol for SymbolFor().
  void OnAfterDeserialize() override;

  // The symbol of the loaded colour that matches `c` (the nearest one when several
  // do); None when no loaded colour matches. Missiles and the HUD know colours only
  // by value; every colour they carry comes from a loaded colour file.
  static ColorSymbol SymbolFor(const Color& c);
  // Adds or replaces the symbol remembered for a colour (a colour file's load does it).
  static void RememberSymbol(const Color& c, ColorSymbol symbol);

  // Checks a whole palette: colours that match must share a symbol, colours that do
  // not must not, and the rainbow's symbol is nobody else's. One line a problem,
  // naming the files ("colors/red.json and colors/pink.json both use Circle").
  static void CheckSymbols(const std::vector<const VoxelColor*>& colors, ColorSymbol rainbowSymbol,
                           std::vector<std::string>& out);
};
