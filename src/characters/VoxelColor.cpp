/*
 * Ties colours to the symbols that mark them. Loading a colour stores its pair in a process-wide
 * list, and SymbolFor later searches that list by value, so it finds only colours loaded before
 * the call. CheckSymbols works on the palette it is given and leaves the list alone.
 */
#include "characters/VoxelColor.h"

#include <utility>

#include "common/ColorHelper.h"

namespace {
// Plain values, so nothing dangles when an engine and its assets go.
std::vector<std::pair<Color, ColorSymbol>>& Remembered() {
  static std::vector<std::pair<Color, ColorSymbol>> symbols;
  return symbols;
}

// Squared distance below 1e-10 means the colours lie within 0.00001 of each other, far less than
// one 8-bit step (about 0.004). This spots the same colour loaded again; it is much stricter than
// the visual match in SymbolFor.
bool SameColor(const Color& a, const Color& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

std::string NameOf(const VoxelColor* c) { return c->assetPath.empty() ? std::string("a colour") : c->assetPath; }
}  // namespace

void VoxelColor::Fields(FieldVisitor& v) {
  Visit(v, "color", color);
  Visit(v, "symbol", symbol);
}

void VoxelColor::CollectProblems(std::vector<std::string>& out) const {
  if (symbol == ColorSymbol::None)
    out.push_back("symbol: expected the shape that marks this colour (Circle, Triangle, Square, Diamond, Star, "
                  "Cross, Heart, Hexagon, Crescent, Arrow, Bolt, Drop or Arch), one no other colour uses");
}

void VoxelColor::OnAfterDeserialize() {
  if (symbol != ColorSymbol::None) RememberSymbol(color, symbol);
}

void VoxelColor::RememberSymbol(const Color& c, ColorSymbol s) {
  // Replacing in place means that loading a colour again with a new symbol leaves no stale entry
  // behind.
  for (auto& [known, sym] : Remembered())
    if (SameColor(known, c)) {
      sym = s;
      return;
    }
  Remembered().emplace_back(c, s);
}

ColorSymbol VoxelColor::SymbolFor(const Color& c) {
  ColorSymbol best = ColorSymbol::None;
  // Starting at the tolerance rejects colours that are too far off; on equal distances the one
  // remembered first wins.
  double bestDistance = ColorHelper::kMatchTolerance;
  for (const auto& [known, sym] : Remembered()) {
    const double d = ColorHelper::CalculateDeltaE(known, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = sym;
    }
  }
  return best;
}

void VoxelColor::CheckSymbols(const std::vector<const VoxelColor*>& colors, ColorSymbol rainbowSymbol,
                              std::vector<std::string>& out) {
  // Starting j after i reports each pair once. The entries are dereferenced unchecked, so none may
  // be null.
  for (size_t i = 0; i < colors.size(); ++i) {
    const VoxelColor* a = colors[i];
    if (rainbowSymbol != ColorSymbol::None && a->symbol == rainbowSymbol)
      out.push_back(NameOf(a) + ": symbol " + ColorSymbols::Name(a->symbol) +
                    " is the rainbow missile's; expected a symbol of its own");
    for (size_t j = i + 1; j < colors.size(); ++j) {
      const VoxelColor* b = colors[j];
      const bool same = ColorHelper::Matches(a->color, b->color);
      // Two different colours that both lack a symbol are not reported here, as CollectProblems
      // names each of them; matching colours where only one has a symbol are.
      if (same && a->symbol != b->symbol)
        out.push_back(NameOf(a) + " and " + NameOf(b) + ": the same colour with two symbols (" +
                      ColorSymbols::Name(a->symbol) + ", " + ColorSymbols::Name(b->symbol) +
                      "); expected one symbol a colour");
      else if (!same && a->symbol == b->symbol && a->symbol != ColorSymbol::None)
        out.push_back(NameOf(a) + " and " + NameOf(b) + ": two colours with one symbol (" +
                      ColorSymbols::Name(a->symbol) + "); expected a symbol of its own for each colour");
    }
  }
}
