// Makes a full-screen quad (a backdrop, a fader, a mask) cover the whole window
// whatever its shape: every frame the `ShapeQuad` on the object (and a `BoxCollider`
// there, which keeps presses off what is under a backdrop) is sized to the window as
// the interface camera sees it, with a margin, and centred on it. The safe area does
// not count here: a backdrop dims the notch's corners too.
#pragma once

#include "platform/core/GameObject.h"

#include "platform/render/Camera.h"

class ScreenCover : public Behaviour {
  CS_OBJECT(ScreenCover)

 public:
  Ref<Camera> viewCamera;     // empty: the camera on the object tagged "UICamera"
  float cameraPlaneZ = 10.f;  // depth at which the window is measured
  float margin = 0.5f;        // world units past each edge

  void Fields(FieldVisitor& v) override {
    Visit(v, "viewCamera", viewCamera);
    Visit(v, "cameraPlaneZ", cameraPlaneZ);
    Visit(v, "margin", margin);
  }
  void Awake() override { Cover(); }
  void LateUpdate() override { Cover(); }
  void Cover();
};
