#include "screens/UICoin.h"

#include <cmath>
#include "platform/core/Engine.h"

void UICoin::Fields(FieldVisitor& v) {
  Visit(v, "target", target);
  Visit(v, "targetScale", targetScale);
}

void UICoin::Start() {
  Vec2 marker{3.f, 4.f};
  if (Transform* t = target.get()) marker = {t->position().x, t->position().y};
  const Vec3 p = transform()->position();
  _springX.damping = 14.f;
  _springX.startValue = p.x;
  _springX.endValue = marker.x;
  _springY.damping = 14.f;
  _springY.startValue = p.y;
  _springY.endValue = marker.y;
  _springScale.damping = 15.f;
  _springScale.startValue = transform()->localScale().x;
  _springScale.endValue = targetScale;
  _stationarySince = -1.f;
  _startTime = Time::time();
}

void UICoin::Update() {
  Transform* t = target.get();
  if (t) {
    _springX.UpdateEndValue(t->position().x);
    _springY.UpdateEndValue(t->position().y);
    _springScale.UpdateEndValue(targetScale);
  }
  const float dt = Time::deltaTime();
  Vec3 p = transform()->position();
  p.x = _springX.Evaluate(dt * 0.5f);
  p.y = _springY.Evaluate(dt * 0.5f);
  transform()->SetPosition(p);
  const float now = Time::time();
  const bool atMarker = t && std::abs(p.x - t->position().x) < 0.1f && std::abs(p.y - t->position().y) < 0.1f;
  if (!atMarker)
    _stationarySince = -1.f;
  else if (_stationarySince < 0.f)
    _stationarySince = now;
  // The coin keeps its spawned size for its first second, then springs to its own.
  if (now - _startTime > 1.f) {
    const float s = _springScale.Evaluate(dt * 1.2f);
    transform()->SetLocalScale({s, s, s});
  }
  // Gone once it has stayed at its marker for a moment after its flight: the marker
  // rests in the wallet by then. (A coin is at its marker on the way too, at the burst
  // point, but never that long after the start.)
  if (now - _startTime > 1.14f && _stationarySince >= 0.f && now - _stationarySince > 0.05f) Destroy(gameObject());
}
