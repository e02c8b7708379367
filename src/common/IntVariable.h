// One shared integer (the coin balance); see FloatVariable.
#pragma once

#include "platform/core/Asset.h"

class IntVariable : public Asset {
  CS_OBJECT(IntVariable)

 public:
  int initialValue = 0;
  int value = 0;

  void Fields(FieldVisitor& v) override {
    Visit(v, "initialValue", initialValue);
    Visit(v, "value", value);
  }
  void OnAfterDeserialize() override { value = initialValue; }
};
