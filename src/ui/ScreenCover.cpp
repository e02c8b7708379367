/*
 * Sizes the quad and the collider on its object to the window plus a margin, then centres the
 * object, keeping its z.
 */
#include "ui/ScreenCover.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/render/ShapeQuad.h"
#include "ui/InterfaceScale.h"

void ScreenCover::Cover() {
  Camera* cam = viewCamera.get();
  if (!cam) cam = InterfaceScale::InterfaceCamera();
  if (!cam) return;
  const UiRect window = InterfaceScale::WindowRect(*cam, cameraPlaneZ);
  Transform* t = transform();
  // The quad's own units: a scaled parent must not shrink the cover.
  const Vec3 scale = t->lossyScale();
  const float sx = std::max(1e-4f, std::abs(scale.x)), sy = std::max(1e-4f, std::abs(scale.y));
  // The margin counts on both sides: a window 7.2 wide with margin 0.5 at scale 2 gives (7.2 + 1)
  // / 2 = 4.1, which spans 8.2 world units.
  const Vec2 size = (window.size() + Vec2(2.f * margin)) / Vec2(sx, sy);
  if (ShapeQuad* quad = gameObject()->GetComponent<ShapeQuad>()) {
    quad->width = size.x;
    quad->height = size.y;
  }
  if (BoxCollider* box = gameObject()->GetComponent<BoxCollider>()) {
    box->size.x = size.x;
    box->size.y = size.y;
  }
  Vec3 p = t->position();
  const Vec2 c = window.center();
  if (p.x != c.x || p.y != c.y) t->SetPosition({c.x, c.y, p.z});
}
