// Mirrors a shared number into the text label on the same object, written as a plain
// decimal (3 as "3", 2.5 as "2.5").
#pragma once

#include "platform/core/GameObject.h"

class FloatVariable;
class TextLabel;

class UpdateTextFromVariable : public Behaviour {
  CS_OBJECT(UpdateTextFromVariable)

 public:
  AssetRef<FloatVariable> floatVar;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // The shortest plain form of a number: no trailing zeros, no exponent for the
  // counts the game shows.
  static std::string Format(float value);

 private:
  Ref<TextLabel> _textMesh;
};
