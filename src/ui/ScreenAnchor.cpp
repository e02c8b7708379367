#include "ui/ScreenAnchor.h"

#include "ui/InterfaceScale.h"
#include "platform/render/Camera.h"

namespace {
// Exactly -1 marks a distance that is not used; any other value, 0 included, is.
bool Used(float d) { return d != -1.f; }
}  // namespace

void ScreenAnchor::FindCamera() {
  _camera = viewCamera.get();
  if (_camera) return;
  if (GameObject* ui = GameObject::FindWithTag("UICamera")) _camera = ui->GetComponent<Camera>();
}

void ScreenAnchor::Awake() {
  FindCamera();
  Layout();
}

void ScreenAnchor::Start() {
  FindCamera();
  if (Camera* cam = _camera.get(); cam && lookAtCamera) transform()->LookAt(cam->transform()->position());
  if (!onlyAtStart) Layout();
}

void ScreenAnchor::Update() {
  if (!onlyAtStart) Layout();
}

void ScreenAnchor::Layout() {
  Camera* cam = _camera.get();
  if (!cam) return;
  const UiRect r =
      safeArea ? InterfaceScale::SafeRect(*cam, cameraPlaneZ) : InterfaceScale::WindowRect(*cam, cameraPlaneZ);
  const Vec2 tr = r.max, bl = r.min;
  Transform* t = transform();
  Vec3 p = t->position();
  const Vec3 before = p;
  if (!_recorded) {
    _recorded = true;
    _authored = Vec2(p);
  }
  const bool hasWide = Used(wideTop) || Used(wideBottom) || Used(wideLeft) || Used(wideRight);
  const int mode = hasWide && (tr.x - bl.x) > (tr.y - bl.y) ? 1 : 0;
  const float toTop = mode ? wideTop : top, toBottom = mode ? wideBottom : bottom;
  const float toLeft = mode ? wideLeft : left, toRight = mode ? wideRight : right;
  // Turned the other way: an axis this set leaves alone goes back to where it was authored.
  if (_mode >= 0 && mode != _mode) p = Vec3(_authored, p.z);
  _mode = mode;
  // Half the top edge's height above the screen's centre line: measured from the
  // centre, so a camera placed away from the origin lays out the same.
  if (Used(verticalCenter)) {
    const float centre = (tr.y + bl.y) * 0.5f;
    p.y = centre + (tr.y - centre) * 0.5f - verticalCenter;
  }
  if (Used(toTop))
    p.y = tr.y - toTop;
  else if (Used(toBottom))
    p.y = bl.y + toBottom;
  if (Used(toLeft))
    p.x = bl.x + toLeft;
  else if (Used(toRight))
    p.x = tr.x - toRight;
  // Writing an unchanged position would still mark the subtree dirty every frame.
  if (p != before) t->SetPosition(p);
  if (lookAtCamera) t->LookAt(cam->transform()->position());
}
