// One flying reward coin: two damped springs carry it after its marker on X and Y,
// a third grows it to its final size; it removes itself once it has settled on its
// marker in the wallet.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/services/SpringValue.h"

class UICoin : public Behaviour {
  CS_OBJECT(UICoin)

 public:
  Ref<Transform> target;  // the marker to follow; set by the spawner
  float targetScale = 1.f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  SpringValue _springX, _springY, _springScale;
  float _stationarySince = -1.f;  // scaled time the coin came within 0.1 of its marker
  float _startTime = 0.f;
};
