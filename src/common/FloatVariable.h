// One shared number (the missile count): components that hold the same asset read
// and write its `value`. Loading the asset sets `value` to `initialValue`; the live
// value is never written back, and it survives scene reloads while the asset stays
// loaded.
#pragma once

#include "platform/core/Asset.h"

class FloatVariable : public Asset {
  CS_OBJECT(FloatVariable)

 public:
  float initialValue = 0.f;
  float value = 0.f;

  void Fields(FieldVisitor& v) override {
    Visit(v, "initialValue", initialValue);
    Visit(v, "value", value);
  }
  void OnAfterDeserialize() override { value = initialValue; }
};
