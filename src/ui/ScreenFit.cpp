#include "ui/ScreenFit.h"

#include <algorithm>

#include "ui/InterfaceScale.h"

void ScreenFit::Fit() {
  Camera* cam = viewCamera.get();
  if (!cam) cam = InterfaceScale::InterfaceCamera();
  if (!cam) return;
  const UiRect safe = InterfaceScale::SafeRect(*cam, cameraPlaneZ);
  const Vec2 min = safe.min + Vec2(left, bottom);
  const Vec2 max = safe.max - Vec2(right, top);
  const Vec2 room = glm::max(max - min, Vec2(0.01f));
  _scale = std::min({maxScale, room.x / std::max(0.01f, width), room.y / std::max(0.01f, height)});
  Transform* t = transform();
  // The parent's own scale is the authored one; the fit scales this object only.
  const Vec3 s{_scale, _scale, t->localScale().z};
  if (t->localScale() != s) t->SetLocalScale(s);
  const Vec2 c = (min + max) * 0.5f;
  const Vec3 p = t->position();
  if (p.x != c.x || p.y != c.y) t->SetPosition({c.x, c.y, p.z});
}
