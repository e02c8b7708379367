/*
 * Turns the window and its safe area into an orthographic size, and reads rectangles back through
 * the camera in world units. Both rectangle helpers apply the rule first, so their results match
 * the current window even before this frame's Update.
 */
#include "ui/InterfaceScale.h"

#include <algorithm>

#include "platform/core/Screen.h"

namespace {
void ApplyRule(Camera& cam) {
  if (InterfaceScale* rule = cam.gameObject()->GetComponent<InterfaceScale>()) rule->Apply();
}
}  // namespace

void InterfaceScale::Awake() { Apply(); }
void InterfaceScale::Update() { Apply(); }

float InterfaceScale::PixelsPerUnit() const {
  const SafeAreaInsets in = Screen::safeArea();
  // At least one pixel each way, so the result stays above zero and Apply can divide by it.
  const float w = float(std::max(1, Screen::width() - in.left - in.right));
  const float h = float(std::max(1, Screen::height() - in.top - in.bottom));
  const float shortSide = std::max(0.01f, referenceShortSide), longSide = std::max(0.01f, referenceLongSide);
  // The reference rectangle turned the way the window is.
  if (w <= h) return std::min(w / shortSide, h / longSide);
  return std::min(h / shortSide, w / longSide);
}

void InterfaceScale::Apply() {
  Camera* cam = gameObject()->GetComponent<Camera>();
  if (!cam || !cam->orthographic) return;
  // An orthographic size is half the view's height, so the whole window counts here, not the safe
  // area: 720 x 1280 without insets gives 100 pixels a unit and 640 / 100 = 6.4.
  const float size = float(std::max(1, Screen::height())) * 0.5f / PixelsPerUnit();
  if (cam->orthographicSize != size) cam->orthographicSize = size;
}

UiRect InterfaceScale::WindowRect(Camera& cam, float depth) {
  ApplyRule(cam);
  const Vec3 bl = cam.ScreenToWorldPoint({0.f, 0.f, depth});
  const Vec3 tr = cam.ScreenToWorldPoint({float(Screen::width()), float(Screen::height()), depth});
  return {Vec2(bl), Vec2(tr)};
}

UiRect InterfaceScale::SafeRect(Camera& cam, float depth) {
  ApplyRule(cam);
  const SafeAreaInsets in = Screen::safeArea();
  const Vec3 bl = cam.ScreenToWorldPoint({float(in.left), float(in.bottom), depth});
  const Vec3 tr =
      cam.ScreenToWorldPoint({float(Screen::width() - in.right), float(Screen::height() - in.top), depth});
  return {Vec2(bl), Vec2(tr)};
}

Camera* InterfaceScale::InterfaceCamera() {
  GameObject* ui = GameObject::FindWithTag("UICamera");
  return ui ? ui->GetComponent<Camera>() : nullptr;
}
