/*
 * Cuts the bar's quad to where its span overlaps the track, and hides it when they barely meet.
 */
#include "ui/ClipToRange.h"

#include <algorithm>

void ClipToRange::Clip() {
  ShapeQuad* quad = fill.get();
  if (!quad) return;
  const float x = transform()->localPosition().x;
  const float lo = std::max(x - width * 0.5f, rangeMin);
  const float hi = std::min(x + width * 0.5f, rangeMax);
  GameObject* go = quad->gameObject();
  if (hi - lo <= 1e-4f) {
    if (go->activeSelf()) go->SetActive(false);
    return;
  }
  if (!go->activeSelf()) go->SetActive(true);
  quad->width = hi - lo;
  Vec3 p = go->transform()->localPosition();
  // At x 0.2, width 1 and track 0 to 1, the span is 0 to 0.7 and the child's x 0.15.
  p.x = (lo + hi) * 0.5f - x;
  if (p != go->transform()->localPosition()) go->transform()->SetLocalPosition(p);
}
