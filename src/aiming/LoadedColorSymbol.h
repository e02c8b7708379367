// Puts the symbol of the loaded colour on the loaded missile and on the launcher's
// scope (flat on their sides and top, see ColorSymbolMark), following every reload,
// swap and recolour; it only reads what the gun reports (the loaded missile, the
// scope's renderer), so it fits any launcher model. Sits on the gun's object.
// Also the one rule for which symbol a colour of the gun shows.
#pragma once

#include "common/ColorSymbol.h"
#include "platform/core/GameObject.h"

class Bullet;
class PlayerGun;

class LoadedColorSymbol : public Behaviour {
  CS_OBJECT(LoadedColorSymbol)

 public:
  void Fields(FieldVisitor&) override {}
  void Start() override;
  void LateUpdate() override;

  // The symbol of a colour the gun loads: the rainbow missile's own for the rainbow
  // colour, the colour file's otherwise; None for an unset colour or one no loaded
  // colour file matches.
  static ColorSymbol SymbolOf(const Color& c);
  // Marks a missile with the symbol of its colour (the box from its model's bounds).
  static void MarkMissile(Bullet* bullet);
  // Marks the gun's scope with the loaded colour's symbol while it wears that colour.
  static void MarkScope(PlayerGun* gun);

 private:
  Ref<PlayerGun> _gun;
};
