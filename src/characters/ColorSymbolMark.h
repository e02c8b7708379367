// A colour symbol drawn flat on the faces of a box: a dark shape on a light rim, a
// hair outside each chosen face, so the part (or missile) it sits on shows which
// colour it wears to a player who cannot tell the colours apart. Drawn only while the
// player's colour-symbol setting is on. It lives on a child of the object that owns
// the box, with its own MeshRenderer: a body part's burst hides it with the part's
// other worn pieces.
#pragma once

#include "common/ColorSymbol.h"
#include "platform/core/GameObject.h"

class Mesh;
class MeshRenderer;

class ColorSymbolMark : public Behaviour {
  CS_OBJECT(ColorSymbolMark)

 public:
  // The faces of the box, seen from outside.
  enum Face : int {
    Front = 1,  // +Z
    Back = 2,   // -Z
    Right = 4,  // +X
    Left = 8,   // -X
    Top = 16,   // +Y
    Sides = Front | Back | Right | Left,
  };
  static constexpr const char* kObjectName = "ColorSymbol";

  ColorSymbol symbol = ColorSymbol::None;
  // The box, in the parent object's local space.
  Vec3 boxCenter{0.f};
  Vec3 boxSize{1.f};
  int faces = Sides;
  // Where the front face carries a figure's eyes and mouth: the symbol keeps to the
  // band above them there.
  bool faceOnFront = false;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // Changes the symbol and redraws it when it differs.
  void SetSymbol(ColorSymbol s);
  // Whether the symbol is drawn now (the setting on, a symbol to draw).
  bool shown() const;

  // The mark on `owner` (made on first use, under the child named kObjectName), for
  // the box given; it is drawn at once (no frame needed).
  static ColorSymbolMark* Attach(GameObject* owner, ColorSymbol s, const Vec3& center, const Vec3& size,
                                 int faces = Sides, bool faceOnFront = false);
  static ColorSymbolMark* Find(const GameObject* owner);

  // The symbol's edge on a face of the given size: a little inside the shorter side.
  static float SymbolSize(float faceWidth, float faceHeight);

 private:
  void Rebuild();
  void ShowNow();
  Ref<MeshRenderer> _renderer;
  ColorSymbol _built = ColorSymbol::None;
  bool _dirty = true;
};
