/*
 * Fits a group into the free part of the safe area. Each Fit measures the room, picks the tall or
 * wide arrangement, moves the targets through Arrange, then scales and centres the group.
 */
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
  const bool wide = wideWidth > 0.f && wideHeight > 0.f && room.x > room.y;
  Arrange(wide);
  const float w = wide ? wideWidth : width, h = wide ? wideHeight : height;
  // The tightest limit wins: a 7 x 12 box in a room of 12.8 x 7.2, with no wide box set, gets
  // min(1, 1.83, 0.6) = 0.6.
  _scale = std::min({maxScale, room.x / std::max(0.01f, w), room.y / std::max(0.01f, h)});
  Transform* t = transform();
  // The parent's own scale is the authored one; the fit scales this object only.
  const Vec3 s{_scale, _scale, t->localScale().z};
  if (t->localScale() != s) t->SetLocalScale(s);
  const Vec2 c = (min + max) * 0.5f;
  const Vec3 p = t->position();
  if (p.x != c.x || p.y != c.y) t->SetPosition({c.x, c.y, p.z});
}

void ScreenFit::SetOneColumn(bool on) {
  if (on == _oneColumn) return;
  // Arrange returns early when the arrangement is unchanged, so going back to tall here is what
  // makes Fit place wide targets again under the new flag.
  Arrange(false);  // records the tall places first, then lays out again from them
  _oneColumn = on;
  Fit();
}

void ScreenFit::Arrange(bool wide) {
  if (!_recorded) {
    _recorded = true;
    // An empty target still takes an entry, which keeps the indices in step with wideTargets.
    for (const Ref<Transform>& t : wideTargets) _tallPositions.push_back(t ? Vec2(t->localPosition()) : Vec2(0.f));
  }
  if (wide == _wide) return;
  _wide = wide;
  for (size_t i = 0; i < wideTargets.size(); ++i) {
    Transform* t = wideTargets[i].get();
    if (!t) continue;
    // A target without a matching wide position keeps its tall place.
    Vec2 to = wide ? (i < widePositions.size() ? widePositions[i] : _tallPositions[i]) : _tallPositions[i];
    if (wide && _oneColumn) to.x = _tallPositions[i].x;
    const Vec3 p = t->localPosition();
    t->SetLocalPosition({to.x, to.y, p.z});
  }
}
