/*
 * Points its object along the main camera's view direction, or against it when flipped, on each
 * Update, and can scale it with distance to hold its apparent size.
 */
#include "ui/CameraBillboard.h"

#include "flow/GameManager.h"
#include "platform/render/Camera.h"

void CameraBillboard::Start() {
  if (GameManager::Instance()->LevelIndex <= 1) {
    // Switched off first: destruction waits for the end of the frame, after drawing.
    gameObject()->SetActive(false);
    Destroy(gameObject());
    return;
  }
  _mainCam = Camera::main();
  _originalScale = transform()->localScale();
  _flipAdjust = flip ? -1.f : 1.f;
}

void CameraBillboard::Update() {
  Camera* cam = _mainCam.get();
  if (!cam) {
    Destroy(gameObject());
    return;
  }
  Transform* t = transform();
  t->SetForward(cam->transform()->forward() * _flipAdjust);
  if (keepScale) {
    const float distance = glm::length(cam->transform()->position() - t->position());
    // With a multiplier of 1, distance 20 gives the original scale and distance 40 doubles it.
    t->SetLocalScale(_originalScale * (distance * scaleMultiplier * 0.05f));
  }
}
