#include "platform/render/TrailRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void TrailRenderer::Fields(FieldVisitor& v) {
  Visit(v, "time", time);
  Visit(v, "startWidth", startWidth);
  Visit(v, "endWidth", endWidth);
  Visit(v, "startColor", startColor);
  Visit(v, "endColor", endColor);
  Visit(v, "minVertexDistance", minVertexDistance);
  Visit(v, "emitting", emitting);
  Renderer::Fields(v);
}

void TrailRenderer::OnEnable() { _points.clear(); }

void TrailRenderer::LateUpdate() {
  const double now = Time::time();
  // Points older than the trail's time are gone; the rest keep ageing even when
  // emitting has stopped, which is how the trail fades out.
  size_t dead = 0;
  while (dead < _points.size() && now - _points[dead].birth > time) ++dead;
  _points.erase(_points.begin(), _points.begin() + long(dead));
  if (!emitting) return;
  const Vec3 p = transform()->position();
  if (_points.empty() || glm::distance(_points.back().position, p) >= minVertexDistance) _points.push_back({p, now});
}

float TrailRenderer::WidthAt(float age) const {
  return Mathf::LerpUnclamped(startWidth, endWidth, time > 0.f ? Mathf::Clamp01(age / time) : 1.f);
}

Color TrailRenderer::ColorAt(float age) const {
  return Color::Lerp(startColor, endColor, time > 0.f ? age / time : 1.f);
}
