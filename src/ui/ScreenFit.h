// Fits a group of the interface (a screen's column of panels and buttons) into the
// safe area: the group's authored box (`width` x `height` units around the object's
// origin) is scaled down, never up past `maxScale`, until it fits what is left of the
// safe area once the bands `top`, `bottom`, `left` and `right` are kept free (for
// pieces anchored there), and centred in it. On a tall phone the group keeps its size
// and sits in the middle; in landscape or on a short window it shrinks to fit.
//
// A group may also be arranged for a room wider than tall: its box is then
// `wideWidth` x `wideHeight` and each of `wideTargets` (children of the group) moves
// to the matching x, y of `widePositions`; in a taller room they go back to where
// they were authored. A screen's column then stands as two columns side by side in
// landscape instead of shrinking to a strip in the middle.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"

#include "platform/render/Camera.h"

class ScreenFit : public Behaviour {
  CS_OBJECT(ScreenFit)

 public:
  Ref<Camera> viewCamera;     // empty: the camera on the object tagged "UICamera"
  float cameraPlaneZ = 10.f;  // depth at which the safe area is measured
  float width = 7.f;          // the group's authored box, in its own units
  float height = 12.f;
  float top = 0.f;            // bands of the safe area kept free, in world units
  float bottom = 0.f;
  float left = 0.f;
  float right = 0.f;
  float maxScale = 1.f;       // the group never grows past this
  float wideWidth = 0.f;      // 0: the same arrangement in every room
  float wideHeight = 0.f;
  std::vector<Ref<Transform>> wideTargets;
  std::vector<Vec2> widePositions;

  void Fields(FieldVisitor& v) override {
    Visit(v, "viewCamera", viewCamera);
    Visit(v, "cameraPlaneZ", cameraPlaneZ);
    Visit(v, "width", width);
    Visit(v, "height", height);
    Visit(v, "top", top);
    Visit(v, "bottom", bottom);
    Visit(v, "left", left);
    Visit(v, "right", right);
    Visit(v, "maxScale", maxScale);
    Visit(v, "wideWidth", wideWidth);
    Visit(v, "wideHeight", wideHeight);
    Visit(v, "wideTargets", wideTargets);
    Visit(v, "widePositions", widePositions);
  }
  void Awake() override { Fit(); }
  // In the wide arrangement the targets keep their tall x: one centred column at the
  // wide heights, for a screen that shows the pieces of one column only (a tutorial's
  // win: its title over one button).
  void SetOneColumn(bool on);
  void Update() override { Fit(); }
  void Fit();
  // The scale the last fit chose, and whether the wide arrangement is in use.
  float scale() const { return _scale; }
  bool wide() const { return _wide; }

 private:
  void Arrange(bool wide);

  float _scale = 1.f;
  bool _wide = false;
  bool _recorded = false;
  bool _oneColumn = false;
  std::vector<Vec2> _tallPositions;  // the targets' authored places
};
