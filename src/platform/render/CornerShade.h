// Soft shade baked into the vertex colours of meshes built from boxes (voxel figures,
// props): the corner of a face darkens by how many of the three cells just outside the
// face around that corner are solid (the two beside it and the one across), so inner
// corners where boxes meet read softer, as less of the sky's light reaches them.
// Within one box nothing darkens: its outside is open all round.
#pragma once

#include <span>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace CornerShade {
// The brightness left at a corner with this many solid cells around it (0 to 3).
float Factor(int solidCells);

// For each vertex of the triangles in `indices` (flat faces with axis-aligned normals),
// looks up the cells `cell` wide around its corner, outside its face, among `solids`
// (boxes in the mesh's space) and multiplies its colour by Factor. A vertex shared by
// several faces is shaded once, for the first. Vertices without a colour, a normal or
// a face are left as they are.
void Bake(std::span<const Vec3> vertices, std::span<const Vec3> normals, std::span<const int> indices,
          std::span<const MeshBounds> solids, float cell, std::span<Color> colors);
}  // namespace CornerShade
