// Removes its object once it has lived `maxLifeSeconds` of game time (slow motion
// lengthens a temporary effect's life in real time).
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

class AutoDestroy : public Behaviour {
  CS_OBJECT(AutoDestroy)

 public:
  float maxLifeSeconds = 10.f;

  void Fields(FieldVisitor& v) override { Visit(v, "maxLifeSeconds", maxLifeSeconds); }
  void Start() override { startTime = Time::time(); }
  void Update() override {
    if (Time::time() > startTime + maxLifeSeconds) Destroy(gameObject());
  }

  // Run-time state, not authored.
  float startTime = 0.f;  // game time of the first frame
};
