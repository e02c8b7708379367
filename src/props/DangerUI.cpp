#include "props/DangerUI.h"

#include "platform/render/Camera.h"
#include "props/Throwable.h"

namespace {
void SetActive(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}
}  // namespace

void DangerUI::Fields(FieldVisitor& v) {
  Visit(v, "content", content);
  Visit(v, "leftArrow", leftArrow);
  Visit(v, "rightArrow", rightArrow);
}

void DangerUI::Start() {
  SetActive(content, false);
  SetActive(leftArrow, false);
  SetActive(rightArrow, false);
  _mainCamera = Camera::main();
}

void DangerUI::Show(GameObject* target) {
  gameObject()->SetActive(true);
  if (Throwable* t = target ? target->GetComponent<Throwable>() : nullptr) {
    _target = t;
    _targetSeenFlying = t->IsThrown();
  }
  if (clearHitLabels) clearHitLabels();
}

bool DangerUI::warningShown() const {
  const GameObject* c = content.get();
  return c && c->activeInHierarchy();
}

void DangerUI::Update() {
  Throwable* t = _target.get();
  if (!t) {
    SetActive(content, false);
    SetActive(leftArrow, false);
    SetActive(rightArrow, false);
    return;
  }
  SetActive(content, true);
  SetActive(leftArrow, false);
  SetActive(rightArrow, false);
  if (!_mainCamera) _mainCamera = Camera::main();
  if (Camera* cam = _mainCamera.get()) {
    const Vec3 v = cam->WorldToViewportPoint(t->transform()->position());
    if (v.x < 0.2f) SetActive(leftArrow, true);
    if (v.x > 0.8f) SetActive(rightArrow, true);
  }
  // The warning goes with the prop: broken, or its throw over without a hit (the
  // player has moved on). Left up, it would also keep every hit label off the screen.
  _targetSeenFlying = _targetSeenFlying || t->IsThrown();
  if (t->IsDestroyed() || (_targetSeenFlying && !t->IsThrown())) _target.Reset();
}
