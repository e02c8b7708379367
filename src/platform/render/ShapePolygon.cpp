/*
 * Registers the polygon's fields by name and turns an outline into triangles by ear clipping.
 * TriangulatePolygon first orders the corners counter-clockwise, which both static helpers rely
 * on, then cuts off one convex corner at a time until three remain.
 */
#include "platform/render/ShapePolygon.h"

void ShapePolygon::Fields(FieldVisitor& v) {
  Visit(v, "points", points);
  Visit(v, "filled", filled);
  Visit(v, "color", color);
  Visit(v, "outlineWidth", outlineWidth);
  Visit(v, "outlineColor", outlineColor);
  Visit(v, "sortingOrder", sortingOrder);
}

// Twice the signed area of o, a, b: positive when they turn counter-clockwise, zero when in line.
static float Cross(const Vec2& o, const Vec2& a, const Vec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Needs a counter-clockwise triangle; points on an edge count as inside, so they block an ear.
static bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  return Cross(a, b, p) >= 0.f && Cross(b, c, p) >= 0.f && Cross(c, a, p) >= 0.f;
}

std::vector<int> TriangulatePolygon(const std::vector<Vec2>& pts) {
  std::vector<int> out;
  const int n = int(pts.size());
  if (n < 3) return out;
  float area = 0.f;
  for (int i = 0; i < n; ++i) area += pts[size_t(i)].x * pts[size_t((i + 1) % n)].y - pts[size_t((i + 1) % n)].x * pts[size_t(i)].y;
  // `area` is twice the signed area, so its sign gives the winding.
  if (std::abs(area) < 1e-12f) return out;
  // Work counter-clockwise whatever the authored order.
  std::vector<int> idx(static_cast<size_t>(n));
  // A clockwise unit square (0,0), (0,1), (1,1), (1,0) sums to -2, is walked as 3, 2, 1, 0 and
  // yields (0,3,2), (2,1,0).
  for (int i = 0; i < n; ++i) idx[size_t(i)] = area > 0.f ? i : n - 1 - i;
  int guard = 0;
  while (idx.size() > 3 && guard++ < n * n) {
    bool clipped = false;
    const size_t m = idx.size();
    for (size_t i = 0; i < m; ++i) {
      const int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
      const Vec2 &a = pts[size_t(ia)], &b = pts[size_t(ib)], &c = pts[size_t(ic)];
      if (Cross(a, b, c) <= 0.f) continue;  // reflex corner: not an ear
      bool inside = false;
      for (size_t j = 0; j < m && !inside; ++j) {
        const int k = idx[j];
        if (k == ia || k == ib || k == ic) continue;
        // A point repeated on a corner of the ear does not stand inside it.
        const Vec2& q = pts[size_t(k)];
        if (q == a || q == b || q == c) continue;
        inside = InTriangle(pts[size_t(k)], a, b, c);
      }
      if (inside) continue;
      out.insert(out.end(), {ia, ib, ic});
      // `m` and `i` are stale after the erase, hence the break and a fresh scan.
      idx.erase(idx.begin() + long(i));
      clipped = true;
      break;
    }
    // A self-intersecting outline has no ear left; draw what was found.
    if (!clipped) break;
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}
