/*
 * Keeps a polygon in step with the gun's loaded or next colour. Start finds the shape and
 * refreshes once, then each LateUpdate refreshes again, so no event from the gun is needed.
 */
#include "hud/ColorSymbolIcon.h"

#include "aiming/PlayerGun.h"
#include "aiming/LoadedColorSymbol.h"
#include "platform/render/ShapePolygon.h"

void ColorSymbolIcon::Fields(FieldVisitor& v) {
  Visit(v, "source", source);
  Visit(v, "size", size);
}

void ColorSymbolIcon::Start() {
  _shape = GetComponent<ShapePolygon>();
  Refresh();
}

void ColorSymbolIcon::LateUpdate() { Refresh(); }

bool ColorSymbolIcon::shown() const {
  const ShapePolygon* s = _shape.get();
  return s && s->isActiveAndEnabled() && !s->points.empty();
}

void ColorSymbolIcon::Refresh() {
  ShapePolygon* shape = _shape.get();
  if (!shape) return;
  // The gun is made when the level starts; look again until there is one.
  if (!_gun) _gun = FindObjectOfType<PlayerGun>();
  // Stays None without a gun or with the setting off, which hides the shape below.
  ColorSymbol s = ColorSymbol::None;
  if (const PlayerGun* gun = _gun.get(); gun && ColorSymbols::Enabled())
    s = LoadedColorSymbol::SymbolOf(source == Source::Loaded ? gun->CurrentColor() : gun->NextColor());
  const bool on = s != ColorSymbol::None;
  if (shape->enabled() != on) shape->SetEnabled(on);
  // The outline is rebuilt just when the symbol or size changes; _drawnSize starts at -1, so the
  // first refresh with a positive size builds it.
  if (s != _symbol || size != _drawnSize) {
    _symbol = s;
    _drawnSize = size;
    shape->points.clear();
    for (const Vec2& p : ColorSymbols::Outline(s)) shape->points.push_back(p * size);
  }
}
