// Keeps one off-screen arrow per living enemy of the current segment, as children of
// its object. Not used on the two tutorial levels.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

class OffscreenEnemyIndicator;

class OffscreenEnemyManager : public Behaviour {
  CS_OBJECT(OffscreenEnemyManager)

 public:
  Ref<GameObject> offscreenEnemyIndicatorPrefab;  // the indicator template
  Ref<Camera> uiCamera;                           // the camera that draws the HUD

  void Fields(FieldVisitor& v) override {
    Visit(v, "offscreenEnemyIndicatorPrefab", offscreenEnemyIndicatorPrefab);
    Visit(v, "uiCamera", uiCamera);
  }
  void Start() override;

  // Rebuilds the indicators after half a second of real time (wired to the segment
  // change, when new enemies come into play).
  void GenerateOffscreenEnemyIndicators();
  // Rebuilds them now: one per active enemy in the scene.
  void BuildIndicators();
};
