// Releases the reward coins: one coin every `delayBetweenSpawns` real seconds, each
// springing out to a random burst point and then chasing a marker that flies into the
// wallet icon.
#pragma once

#include "platform/core/GameObject.h"

class UICoin;

class UICoinSpawner : public Behaviour {
  CS_OBJECT(UICoinSpawner)

 public:
  Ref<UICoin> coinPrefab;
  int amount = 0;  // set by the claimer before Go()
  float delayBetweenSpawns = 0.05f;
  // The burst points lie within 2.5 x radius of the interface's origin (the
  // interface camera's position, where the authored interface is laid out around).
  float radius = 1.f;
  Ref<Transform> target;  // the wallet icon

  void Fields(FieldVisitor& v) override;
  // Schedules `amount` coins.
  void Go();

 private:
  void SpawnOne();
};
