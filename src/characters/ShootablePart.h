// Anything on an enemy that a missile of the right colour can destroy: a body part
// or a weak spot. The gun asks IsCandidateForColor() to know which colours are still
// worth loading.
#pragma once

#include "platform/core/Component.h"

class ShootablePart : public Behaviour {
 public:
  static constexpr const char* StaticTypeName() { return "ShootablePart"; }

  // The colour a missile must match; body parts get it from the enemy's colour
  // set-up, weak spots copy it from their body part.
  Color color{0.f, 0.f, 0.f, 0.f};

  void Fields(FieldVisitor& v) override;
  virtual bool IsCandidateForColor() const { return false; }
};
