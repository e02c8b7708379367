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
  // Lay out only when created, then leave the object to its own motion (a
  // notification that rises from where it appeared).
  bool onlyAtStart = false;
  // Distances used instead of top, bottom, left and right while the safe area is
  // wider than tall (landscape), when any of them is set; -1 as above.
  float wideTop = -1.f;
  float wideBottom = -1.f;
  float wideLeft = -1.f;
  float wideRight = -1.f;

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
    Visit(v, "onlyAtStart", onlyAtStart);
    Visit(v, "wideTop", wideTop);
    Visit(v, "wideBottom", wideBottom);
    Visit(v, "wideLeft", wideLeft);
    Visit(v, "wideRight", wideRight);
  }
  void Awake() override;
  void Start() override;
  void Update() override;

  void Layout();

 private:
  void FindCamera();
  Ref<Camera> _camera;
  // Where the object was authored, for the axes a change of orientation leaves unset.
  Vec2 _authored{0.f};
  bool _recorded = false;
  int _mode = -1;  // 0 tall, 1 wide, -1 not laid out yet
};
