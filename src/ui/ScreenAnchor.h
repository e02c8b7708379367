// Pins an interface object to the screen edges seen through a view camera, so a
// layout holds in portrait, in landscape and after a resize. Distances are world
// units at the depth `cameraPlaneZ` in front of the camera; exactly -1 means "not
// used". Only the object's world x and y are set; its z stays as authored. The edges
// are those of the safe area (no notch, rounded corner or system bar over them)
// unless `safeArea` is off; on the desktop the safe area is the whole window.
#pragma once

#include "platform/core/GameObject.h"

#include "platform/render/Camera.h"

class ScreenAnchor : public Behaviour {
  CS_OBJECT(ScreenAnchor)

 public:
  Ref<Camera> viewCamera;     // empty: the camera on the object tagged "UICamera"
  float cameraPlaneZ = 10.f;  // depth at which the screen corners are measured
  float top = -1.f;           // below the top edge; wins over bottom
  float bottom = -1.f;        // above the bottom edge
  float left = -1.f;          // right of the left edge; wins over right
  float right = -1.f;         // left of the right edge
  float verticalCenter = -1.f;  // below half the top edge's height
  bool lookAtCamera = false;
  bool safeArea = true;  // measure from the safe area's edges, not the window's

  void Fields(FieldVisitor& v) override {
    Visit(v, "viewCamera", viewCamera);
    Visit(v, "cameraPlaneZ", cameraPlaneZ);
    Visit(v, "top", top);
    Visit(v, "bottom", bottom);
    Visit(v, "left", left);
    Visit(v, "right", right);
    Visit(v, "verticalCenter", verticalCenter);
    Visit(v, "lookAtCamera", lookAtCamera);
    Visit(v, "safeArea", safeArea);
  }
  void Awake() override;
  void Start() override;
  void Update() override;

  void Layout();

 private:
  void FindCamera();
  Ref<Camera> _camera;
};
