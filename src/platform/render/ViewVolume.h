// Where on screen a box can show once it is cut down to a convex volume: the renderer
// uses it to draw the shadow look-up only over the part of a receiver that lies in the
// casters' shadow, and to leave out sky that a floor covers.
#pragma once

#include <span>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace ViewVolume {
// A half-space: the points p with dot(xyz, p) + w >= 0.
using Plane = Vec4;

// The six sides of a clip volume (the points `viewProj` maps within -w..w on each axis).
void ClipPlanes(const Mat4& viewProj, Plane out[6]);

// The world points whose light-space texture coordinates (`lightViewProj` * p * 0.5 +
// 0.5, orthographic) lie in [rect.x, rect.z] x [rect.y, rect.w] and whose depth lies in
// [minDepth, maxDepth]: the volume in which casters drawn in that part of the map can
// shadow anything.
void ShadowPlanes(const Mat4& lightViewProj, const Vec4& rect, float minDepth, float maxDepth, Plane out[6]);

// The world box around `local` placed by `model`.
MeshBounds WorldBox(const Mat4& model, const MeshBounds& local);

// The part of `box` inside every plane, projected by `viewProj`: its bounds in
// normalised device x, y (min x, min y, max x, max y). False when nothing is left.
// Include the clip volume's near side among the planes so that every point left lies
// in front of the camera.
bool ProjectedBounds(const MeshBounds& box, std::span<const Plane> planes, const Mat4& viewProj, Vec4& ndcRect);
}  // namespace ViewVolume
