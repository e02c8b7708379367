// A warning sign shown while fewer than four missiles are left.
#pragma once

#include "platform/core/GameObject.h"

#include "common/FloatVariable.h"

class ShotsLeftUI : public Behaviour {
  CS_OBJECT(ShotsLeftUI)

 public:
  AssetRef<FloatVariable> bulletsLeft;
  Ref<GameObject> warningSign;

  void Fields(FieldVisitor& v) override {
    Visit(v, "bulletsLeft", bulletsLeft);
    Visit(v, "warningSign", warningSign);
  }
  void Awake() override;
  void Update() override;

 private:
  float _value = 0.f;
};
