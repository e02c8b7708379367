// Fits a group of the interface (a screen's column of panels and buttons) into the
// safe area: the group's authored box (`width` x `height` units around the object's
// origin) is scaled down, never up past `maxScale`, until it fits what is left of the
// safe area once the bands `top`, `bottom`, `left` and `right` are kept free (for
// pieces anchored there), and centred in it. On a tall phone the group keeps its size
// and sits in the middle; in landscape or on a short window it shrinks to fit.
#pragma once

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
  }
  void Awake() override { Fit(); }
  void Update() override { Fit(); }
  void Fit();
  // The scale the last fit chose.
  float scale() const { return _scale; }

 private:
  float _scale = 1.f;
};
