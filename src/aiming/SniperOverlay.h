// The scope picture laid over the screen on sniper levels: a round lens as large as
// the screen's shorter side allows, black all around it to the screen's edges, with
// the cross lines scaled to the lens. It follows the interface camera's view, so it
// fits portrait and landscape screens alike.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

class Camera;
class ShapePolygon;

class SniperOverlay : public Behaviour {
  CS_OBJECT(SniperOverlay)

 public:
  Ref<GameObject> content;
  // The cross lines, authored for a lens of radius `lensDesignRadius`; scaled to the lens.
  Ref<Transform> lens;
  float lensDesignRadius = 3.f;
  // The lens radius as a fraction of half the screen's shorter side.
  float lensFill = 0.96f;
  // The black around the lens: four pieces, one a side (right, top, left, bottom).
  std::vector<Ref<ShapePolygon>> mask;
  int arcSegments = 24;  // straight edges along each piece's quarter of the lens edge

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;
  // Hides the scope picture 0.4 s of real time later.
  void HideScope();

  // Run-time state, not authored.
  // The interface camera whose view the picture covers; set by the aim controller (the
  // camera tagged "UICamera" when not).
  Ref<Camera> uiCamera;
  float lensRadius() const { return _radius; }

 private:
  void Fit(float halfWidth, float halfHeight);

  float _radius = 0.f;
  Vec2 _fittedTo{0.f};
};
