// The first scene's only component: waits for the publisher SDK to finish its start-up
// (at most 4 s) and then loads the game scene.
#pragma once

#include "platform/core/GameObject.h"

class Loader : public Behaviour {
  CS_OBJECT(Loader)

 public:
  static constexpr const char* kGameScene = "Game";
  static constexpr float kTimeout = 4.f;  // s of scaled time

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  bool timedOut() const { return _timedOut; }

 private:
  void OnSdkInitialized();

  double _startTime = 0.0;
  bool _timedOut = false;
  int _subscription = 0;
};
