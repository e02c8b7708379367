#include "aiming/SniperOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/ShapePolygon.h"
#include "platform/tween/Tween.h"

void SniperOverlay::Fields(FieldVisitor& v) {
  Visit(v, "content", content);
  Visit(v, "lens", lens);
  Visit(v, "lensDesignRadius", lensDesignRadius);
  Visit(v, "lensFill", lensFill);
  Visit(v, "mask", mask);
  Visit(v, "arcSegments", arcSegments);
}

void SniperOverlay::HideScope() {
  Tween::Delay(this, 0.4f, Clock::Unscaled, [this] {
    if (GameObject* c = content.get()) c->SetActive(false);
  });
}

void SniperOverlay::LateUpdate() {
  if (!uiCamera)
    if (GameObject* g = GameObject::FindWithTag("UICamera")) uiCamera = g->GetComponent<Camera>();
  Camera* cam = uiCamera.get();
  if (!cam || !cam->orthographic) return;
  // Centred on the camera's view, at the picture's own depth.
  const Vec3 c = cam->transform()->position();
  Transform* t = transform();
  t->SetPosition({c.x, c.y, t->position().z});
  const float halfHeight = cam->orthographicSize;
  const float halfWidth = halfHeight * cam->aspect();
  if (halfWidth != _fittedTo.x || halfHeight != _fittedTo.y) Fit(halfWidth, halfHeight);
}

void SniperOverlay::Fit(float halfWidth, float halfHeight) {
  _fittedTo = {halfWidth, halfHeight};
  _radius = std::max(0.01f, lensFill * std::min(halfWidth, halfHeight));
  if (Transform* l = lens.get()) l->SetLocalScale(Vec3(_radius / std::max(0.01f, lensDesignRadius)));
  // Each piece runs along a quarter of the lens edge and out to a square well past the
  // screen's corners; together they cover everything outside the lens.
  const float far = 2.f * std::max(halfWidth, halfHeight) + 1.f;
  const int n = std::max(2, arcSegments);
  const float quarter = 0.5f * Mathf::PI;
  for (size_t k = 0; k < mask.size() && k < 4; ++k) {
    ShapePolygon* piece = mask[k].get();
    if (!piece) continue;
    const float a0 = float(k) * quarter - 0.5f * quarter;
    std::vector<Vec2> points;
    for (int i = 0; i <= n; ++i) {
      const float a = a0 + quarter * float(i) / float(n);
      points.push_back({_radius * std::cos(a), _radius * std::sin(a)});
    }
    // The outer corners on the diagonals, beyond the screen (last corner first).
    for (float a : {a0 + quarter, a0}) {
      const Vec2 d{std::cos(a), std::sin(a)};
      points.push_back(d * (far / std::max(std::abs(d.x), std::abs(d.y))));
    }
    piece->points = points;
  }
}
