// The share of missiles that hit, for the win screen ("66%" over "ACCURACY"), rounded
// down; 0 before any shot. Not shown before the fourth level.
#pragma once

#include "platform/core/GameObject.h"

class TextLabel;

class AccuracyUI : public Behaviour {
  CS_OBJECT(AccuracyUI)

 public:
  Ref<TextLabel> accuracyText;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;

  // Whole percent of the shots fired that did not miss; 0 with no shot.
  static int Accuracy(int shotsFired, int shotsMissed);
};
