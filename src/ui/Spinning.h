// Turns its object about its local forward axis by a fixed angle every frame
// (per frame, not per second: a decoration that spins with the frame rate).
#pragma once

#include "platform/core/GameObject.h"

class Spinning : public Behaviour {
  CS_OBJECT(Spinning)

 public:
  float _spinningSpeed = 1.f;  // degrees a frame

  void Fields(FieldVisitor& v) override { Visit(v, "_spinningSpeed", _spinningSpeed); }
  void Update() override { transform()->Rotate({0.f, 0.f, _spinningSpeed}, Space::Self); }
};
