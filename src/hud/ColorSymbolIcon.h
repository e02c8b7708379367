// The symbol of one of the gun's colours as an interface picture: beside the
// crosshair, in the scope, on the HUD's missile icons. It writes the outline of the
// loaded (or the next) colour's symbol into the ShapePolygon on its object, the
// rainbow missile's own symbol for a rainbow missile, and shows it only while the
// player's colour-symbol setting is on and the colour has a symbol.
#pragma once

#include "common/ColorSymbol.h"
#include "platform/core/GameObject.h"

class PlayerGun;
class ShapePolygon;

class ColorSymbolIcon : public Behaviour {
  CS_OBJECT(ColorSymbolIcon)

 public:
  enum class Source { Loaded, Next };
  Source source = Source::Loaded;
  float size = 0.45f;  // the symbol's edge, world units

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  // Run-time state, not authored.
  ColorSymbol symbol() const { return _symbol; }
  bool shown() const;

 private:
  void Refresh();
  Ref<PlayerGun> _gun;
  Ref<ShapePolygon> _shape;
  ColorSymbol _symbol = ColorSymbol::None;
  float _drawnSize = -1.f;
};

template <>
struct EnumNames<ColorSymbolIcon::Source> {
  static constexpr const char* names[] = {"Loaded", "Next"};
};
