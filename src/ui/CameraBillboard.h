// Keeps an object facing the main camera, at a constant apparent size when asked.
// Not used on the two tutorial levels: there the object removes itself at once.
#pragma once

#include "platform/core/GameObject.h"

class Camera;

class CameraBillboard : public Behaviour {
  CS_OBJECT(CameraBillboard)

 public:
  float scaleMultiplier = 1.f;
  bool keepScale = true;  // grow with the distance to the camera
  bool flip = true;       // face along the reversed camera direction

  void Fields(FieldVisitor& v) override {
    Visit(v, "scaleMultiplier", scaleMultiplier);
    Visit(v, "keepScale", keepScale);
    Visit(v, "flip", flip);
  }
  void Start() override;
  void Update() override;

 private:
  Ref<Camera> _mainCam;
  Vec3 _originalScale{1.f};
  float _flipAdjust = 1.f;
};
