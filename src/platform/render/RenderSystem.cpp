// The renderer's frame: a shadow pass from the light, then for every camera in depth
// order the sky, opaque meshes and instanced batches, outlines, and blended things
// back to front; screen-space text last, over everything.
//
// [SECTION] GPU resources: programs, mesh and texture caches
// [SECTION] Frame: cameras, passes, draw helpers
// [SECTION] Read-back and screenshots
#include "platform/render/RenderSystem.h"


#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/GL.h"
#include "platform/render/GLContext.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OutlineEffect.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/ShapePolygon.h"
#include "platform/render/ShapeQuad.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/ViewVolume.h"

namespace {
// The one vertex layout of every mesh and every piece of generated geometry.
struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec4 color;
  Vec2 uv;
};
static_assert(sizeof(Vertex) == 48);

struct InstanceData {
  Mat4 model;
  Vec4 color;
};

// Shadows cover `Light::shadowDistance` around the view; 1024 texels over 80 units is
// about 8 cm a texel, enough for voxel-sized casters, and cheap on software rasterisers.
constexpr int kShadowMapSize = 1024;

// The sky gradient is drawn as a grid of rectangles over the viewport (SkyGrid), each
// of one plane of colour: the corners share one mean and one step across and one step
// up, so the colour blends exactly linearly over the rectangle. Rectangles 64 pixels
// wide (the tiles of a software rasteriser such as llvmpipe, which fills such a
// rectangle of blended colour on its 8-bit path at about the cost of a clear; narrower
// where a row 4 pixels high still strays) and 4 to 64 pixels high: as high as keeps
// the plane within kSkyTolerance of the gradient.
// Colours are whole steps of 1/4096, so the plane's steps are exact in floats.
constexpr int kSkyCellWidth = 64;
constexpr int kSkyStepX = 8;  // the spacing of the points the gradient is worked out at
constexpr int kSkyStepY = 4;
constexpr int kSkyMaxRowSteps = 16;  // 64 pixels
constexpr float kSkyTolerance = 0.5f / 255.f;
constexpr float kSkyQuantum = 4096.f;
// The cells of one call: a draw of many thousand vertices is split by the driver at
// places that need not fall between two rectangles.
constexpr int kSkyCellsPerDraw = 256;

struct SkyVertex {
  Vec2 position;  // normalised device coordinates
  Vec3 color;
};

struct Program {
  GLuint id = 0;
  bool flat = false;  // a FLAT variant: draws a mesh's welded form (GpuMesh::weldVao)
  uint32_t stamp = 0;  // the pass whose shared uniforms it holds
  std::unordered_map<std::string, GLint> locations;
  GLint Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
  }
};

struct GpuMesh {
  uint32_t generation = 0;
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0, vertexCount = 0;
  MeshBounds bounds;  // of the uploaded vertices, for culling and outline centres
  bool coversTop = false;  // its triangles fill the top face of its box (TopFilled)
  // A closed mesh with flat faces welded at its corners (WeldCorners), for instanced
  // copies: a cube shades 8 vertices a copy instead of 24. 0 when it has no such form.
  GLuint weldVao = 0, weldVbo = 0, weldIbo = 0;
  int weldVertexCount = 0;
  // Its sub-meshes follow one another over every index: a pass that ignores materials
  // (the shadow map) draws it in one call.
  bool oneRange = true;
};

// A skinned mesh's vertices for one frame, skinned and uploaded once and drawn by every
// pass of that frame (the shadow map, the camera, outlines).
struct SkinnedFrame {
  uint32_t frame = 0;  // the frame they were skinned in
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::vector<SubMesh> ranges;  // each sub-mesh's indices in the one index buffer
  int indexCount = 0;
  MeshBounds bounds;  // world box of the skinned vertices
  Vec3 centre{0.f};   // their mean, which outlines grow about
};

// Whether the triangles lying in the top plane of the mesh's box fill that face: a
// plane, a box. Such a mesh drawn level hides everything below its top face from a
// camera above it, and the sky there need not be drawn. The face must be filled
// wholly: the triangles' areas add up to the face's and a grid of points on it lies in
// them (a hole would leave last frame's pixels showing).
bool TopFilled(const Mesh& m, const MeshBounds& b) {
  const Vec3 size = b.size();
  if (size.x <= 0.f || size.z <= 0.f) return false;
  const float eps = 1e-4f * std::max({size.x, size.y, size.z});
  std::vector<std::array<Vec2, 3>> tris;
  double area = 0.0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    std::array<Vec2, 3> tri;
    bool top = true;
    for (int k = 0; k < 3 && top; ++k) {
      const int i = m.indices[t + size_t(k)];
      if (i < 0 || size_t(i) >= m.vertices.size()) return false;
      const Vec3& v = m.vertices[size_t(i)];
      top = std::abs(v.y - b.max.y) <= eps;
      tri[size_t(k)] = {v.x, v.z};
    }
    if (!top) continue;
    area += 0.5 * std::abs(double((tri[1].x - tri[0].x) * (tri[2].y - tri[0].y) - (tri[2].x - tri[0].x) * (tri[1].y - tri[0].y)));
    tris.push_back(tri);
  }
  const double face = double(size.x) * double(size.z);
  if (tris.empty() || std::abs(area - face) > 0.005 * face) return false;
  auto inside = [](const std::array<Vec2, 3>& t, Vec2 p) {
    auto edge = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    const float e0 = edge(t[0], t[1], p), e1 = edge(t[1], t[2], p), e2 = edge(t[2], t[0], p);
    return (e0 >= 0.f && e1 >= 0.f && e2 >= 0.f) || (e0 <= 0.f && e1 <= 0.f && e2 <= 0.f);
  };
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const Vec2 p(b.min.x + size.x * (0.005f + 0.99f * float(i) / 8.f), b.min.z + size.z * (0.005f + 0.99f * float(j) / 8.f));
      if (std::none_of(tris.begin(), tris.end(), [&](const std::array<Vec2, 3>& t) { return inside(t, p); })) return false;
    }
  return true;
}

// A closed mesh whose every triangle is flat (its three vertices share one normal and
// one colour) drawn with one vertex a corner: the vertices at one position are welded
// into one, and each triangle is turned (its winding kept) so that it ends on a corner
// that carries its own normal and colour. Drawn with `flat` colour and light, which
// come from a triangle's last vertex, it gives the picture of the whole mesh: a cube's
// six faces each end on a corner of their own, 8 vertices instead of 24. The corners
// hold no texture coordinates, so copies with a texture draw the whole mesh. False
// when no corner can be given to every triangle that needs one, or nothing is saved.
struct Welded {
  std::vector<Vec3> positions, normals;
  std::vector<Vec4> colors;
  std::vector<uint32_t> indices;
};
bool WeldCorners(const Mesh& m, Welded& out) {
  const size_t n = m.vertices.size(), tris = m.indices.size() / 3;
  constexpr size_t kMaxTriangles = 64;  // a voxel's shape; a search over more is not worth it
  if (!m.closed || n == 0 || m.normals.size() != n || (!m.colors.empty() && m.colors.size() != n) ||
      m.indices.size() % 3 != 0 || tris == 0 || tris > kMaxTriangles)
    return false;
  auto colorOf = [&](int v) { return m.colors.empty() ? Vec4(1.f) : m.colors[size_t(v)].ToVec4(); };
  std::vector<int> cornerOf(n, -1);
  out = {};
  for (size_t v = 0; v < n; ++v) {
    for (size_t c = 0; c < out.positions.size() && cornerOf[v] < 0; ++c)
      if (out.positions[c] == m.vertices[v]) cornerOf[v] = int(c);
    if (cornerOf[v] < 0) {
      cornerOf[v] = int(out.positions.size());
      out.positions.push_back(m.vertices[v]);
    }
  }
  if (out.positions.size() >= n) return false;
  // Each triangle's corners, and the one normal and colour all its vertices share.
  std::vector<std::array<int, 3>> corner(tris);
  std::vector<int> face(tris);  // index of the triangle's first vertex: its normal and colour
  for (size_t t = 0; t < tris; ++t) {
    const int a = m.indices[3 * t], b = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
    for (int v : {a, b, c})
      if (v < 0 || size_t(v) >= n) return false;
    for (int v : {b, c})
      if (m.normals[size_t(v)] != m.normals[size_t(a)] || colorOf(v) != colorOf(a)) return false;
    corner[t] = {cornerOf[size_t(a)], cornerOf[size_t(b)], cornerOf[size_t(c)]};
    face[t] = a;
  }
  auto sameFace = [&](int fa, int fb) {
    return m.normals[size_t(fa)] == m.normals[size_t(fb)] && colorOf(fa) == colorOf(fb);
  };
  // Which vertex's normal and colour each corner carries (-1: none yet), searched
  // triangle by triangle, the last corner tried first (it keeps the triangle as it is).
  std::vector<int> carries(out.positions.size(), -1);
  std::vector<int> pick(tris, -1);
  std::vector<bool> claimed(tris, false);  // the pick set `carries` for the first time
  size_t t = 0;
  int steps = 0;
  while (t < tris) {
    if (++steps > 100000) return false;
    if (claimed[t]) {  // back out of this triangle's last choice
      carries[size_t(corner[t][size_t(pick[t])])] = -1;
      claimed[t] = false;
    }
    int k = pick[t] < 0 ? 2 : pick[t] - 1;
    for (; k >= 0; --k) {
      const int c = corner[t][size_t(k)];
      if (carries[size_t(c)] < 0 || sameFace(carries[size_t(c)], face[t])) break;
    }
    if (k < 0) {  // no corner left for it: change an earlier choice
      pick[t] = -1;
      if (t == 0) return false;
      --t;
      continue;
    }
    pick[t] = k;
    const int c = corner[t][size_t(k)];
    if (carries[size_t(c)] < 0) {
      carries[size_t(c)] = face[t];
      claimed[t] = true;
    }
    ++t;
  }
  out.normals.assign(out.positions.size(), Vec3(0.f));
  out.colors.assign(out.positions.size(), Vec4(1.f));
  for (size_t c = 0; c < out.positions.size(); ++c)
    if (carries[c] >= 0) {
      out.normals[c] = m.normals[size_t(carries[c])];
      out.colors[c] = colorOf(carries[c]);
    }
  for (size_t i = 0; i < tris; ++i) {
    // Turned round so the picked corner comes last: the same winding.
    const int k = pick[i];
    for (int j = 1; j <= 3; ++j) out.indices.push_back(uint32_t(corner[i][size_t((k + j) % 3)]));
  }
  return true;
}

// The sky's colour for a view direction of height h (the y of the unit vector): the
// horizon colour at level, blended by a smoothstep to the top colour 0.35 above and to
// the bottom colour 0.3 below. The horizon band stays a little wide so the fogged
// ground meets it softly.
Vec3 SkyColor(float h, const Vec3& top, const Vec3& horizon, const Vec3& bottom) {
  auto smooth = [](float width, float x) {
    const float t = std::clamp(x / width, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
  };
  return h >= 0.f ? glm::mix(horizon, top, smooth(0.35f, h)) : glm::mix(horizon, bottom, smooth(0.3f, -h));
}

// The sky gradient over a viewport of w x h pixels seen through `invViewProj`, as
// rectangles of one plane of colour each (two triangles, six vertices, see
// kSkyCellWidth). Cells whose every direction lies below `hiddenBelow` (a floor covers
// them) are left out: the directions a cell looks in are blends of its corners', and
// the directions below a height form a convex cone, so all four corners below it put
// the whole cell below it.
void SkyGrid(const Mat4& invViewProj, int w, int h, const Vec3& top, const Vec3& horizon, const Vec3& bottom,
             float hiddenBelow, std::vector<SkyVertex>& out) {
  out.clear();
  if (w <= 0 || h <= 0) return;
  // The ray through a point of the view is linear in the point's place on screen, for
  // a perspective and an orthographic projection alike: worked out at three corners.
  auto ray = [&](float nx, float ny) {
    const Vec4 n = invViewProj * Vec4(nx, ny, -1.f, 1.f), f = invViewProj * Vec4(nx, ny, 1.f, 1.f);
    return Vec3(f) / f.w - Vec3(n) / n.w;
  };
  const Vec3 r0 = ray(-1.f, -1.f), rx = ray(1.f, -1.f) - r0, ry = ray(-1.f, 1.f) - r0;
  // The gradient at points every kSkyStepX x kSkyStepY pixels and along the far edges,
  // in steps of 1 / kSkyQuantum.
  const int nx = (w + kSkyStepX - 1) / kSkyStepX + 1, ny = (h + kSkyStepY - 1) / kSkyStepY + 1;
  auto px = [&](int i) { return std::min(i * kSkyStepX, w); };
  auto py = [&](int j) { return std::min(j * kSkyStepY, h); };
  // Worked out when first asked for: flat rows of 64 pixels look at a few of their points.
  std::vector<Vec3> color(size_t(nx) * size_t(ny));
  std::vector<float> height(color.size(), 2.f);  // 2: not worked out yet
  auto heightAt = [&](int i, int j) {
    float& hy = height[size_t(j * nx + i)];
    if (hy > 1.5f) {
      const Vec3 d = r0 + rx * (float(px(i)) / float(w)) + ry * (float(py(j)) / float(h));
      const float len = glm::length(d);
      hy = len > 0.f ? d.y / len : 0.f;
      color[size_t(j * nx + i)] = SkyColor(hy, top, horizon, bottom) * kSkyQuantum;
    }
    return hy;
  };
  auto at = [&](int i, int j) {
    heightAt(i, j);
    return color[size_t(j * nx + i)];
  };
  // One cell's plane: the mean of its corners and half its step across and up, whole
  // quanta each, so that every corner's colour is exact in a float and the two
  // triangles blend as one plane.
  struct Plane {
    Vec3 mean, across, up;
  };
  auto plane = [&](int i0, int i1, int j0, int j1) {
    const Vec3 c00 = at(i0, j0), c10 = at(i1, j0), c01 = at(i0, j1), c11 = at(i1, j1);
    return Plane{glm::round((c00 + c10 + c01 + c11) * 0.25f), glm::round(((c10 + c11) - (c00 + c01)) * 0.25f),
                 glm::round(((c01 + c11) - (c00 + c10)) * 0.25f)};
  };
  auto fits = [&](int i0, int i1, int j0, int j1) {
    const Plane p = plane(i0, i1, j0, j1);
    const int di = std::max(1, (i1 - i0) / 4), dj = std::max(1, (j1 - j0) / 4);
    for (int j = j0; j <= j1; j = j == j1 ? j1 + 1 : std::min(j + dj, j1))
      for (int i = i0; i <= i1; i = i == i1 ? i1 + 1 : std::min(i + di, i1)) {
        const float s = float(px(i) - px(i0)) / float(px(i1) - px(i0)) * 2.f - 1.f;
        const float t = float(py(j) - py(j0)) / float(py(j1) - py(j0)) * 2.f - 1.f;
        const Vec3 e = glm::abs(p.mean + p.across * s + p.up * t - at(i, j));
        if (std::max({e.x, e.y, e.z}) > kSkyTolerance * kSkyQuantum) return false;
      }
    return true;
  };
  constexpr int kCellSteps = kSkyCellWidth / kSkyStepX;
  auto cellEnd = [&](int i0) { return std::min(i0 + kCellSteps, nx - 1); };
  auto corner = [&](int i, int j, const Plane& p, float s, float t) {
    const Vec3 c = (p.mean + p.across * s + p.up * t) / kSkyQuantum;
    out.push_back({{2.f * float(px(i)) / float(w) - 1.f, 2.f * float(py(j)) / float(h) - 1.f}, c});
  };
  auto emit = [&](int i0, int i1, int j0, int j1, const Plane& p) {
    corner(i0, j0, p, -1.f, -1.f);
    corner(i1, j0, p, 1.f, -1.f);
    corner(i1, j1, p, 1.f, 1.f);
    corner(i0, j0, p, -1.f, -1.f);
    corner(i1, j1, p, 1.f, 1.f);
    corner(i0, j1, p, -1.f, 1.f);
  };
  // A row's cells: 64 pixels wide, halved where even the lowest row leaves one out of
  // the tolerance (a view turned on its side: the colour changes across as fast as up).
  struct Piece {
    int i0, i1;
    Plane p;
  };
  std::vector<Piece> pieces;
  auto split = [&](auto&& self, int i0, int i1, int j0, int j1) -> void {
    if (i1 - i0 > 1 && !fits(i0, i1, j0, j1)) {
      const int mid = (i0 + i1) / 2;
      self(self, i0, mid, j0, j1);
      self(self, mid, i1, j0, j1);
      return;
    }
    pieces.push_back({i0, i1, plane(i0, i1, j0, j1)});
  };
  for (int j0 = 0; j0 < ny - 1;) {
    // The row as high as keeps every cell within the tolerance.
    int steps = std::min(kSkyMaxRowSteps, ny - 1 - j0);
    for (; steps > 1; steps /= 2) {
      bool all = true;
      for (int i0 = 0; i0 < nx - 1 && all; i0 = cellEnd(i0)) all = fits(i0, cellEnd(i0), j0, j0 + steps);
      if (all) break;
    }
    const int j1 = j0 + steps;
    pieces.clear();
    for (int i0 = 0; i0 < nx - 1; i0 = cellEnd(i0)) split(split, i0, cellEnd(i0), j0, j1);
    // Cells of one flat colour side by side are drawn as one.
    int runStart = -1;
    Plane run{};
    for (const Piece& c : pieces) {
      const bool hidden = heightAt(c.i0, j0) <= hiddenBelow && heightAt(c.i1, j0) <= hiddenBelow &&
                          heightAt(c.i0, j1) <= hiddenBelow && heightAt(c.i1, j1) <= hiddenBelow;
      const bool flat = c.p.across == Vec3(0.f) && c.p.up == Vec3(0.f);
      if (runStart >= 0 && !(flat && !hidden && c.p.mean == run.mean)) {
        emit(runStart, c.i0, j0, j1, run);
        runStart = -1;
      }
      if (hidden) continue;
      if (flat && runStart < 0) {
        runStart = c.i0;
        run = c.p;
      } else if (!flat) {
        emit(c.i0, c.i1, j0, j1, c.p);
      }
    }
    if (runStart >= 0) emit(runStart, nx - 1, j0, j1, run);
    j0 = j1;
  }
}

// Whether a mesh with these local bounds, placed by `model`, may show in the clip
// volume of `viewProj`: false only when all eight corners of its box lie outside one
// side of the volume, so nothing that could show is ever left out.
// The winding on screen of a face turned to the view of `viewProj`, for a mesh whose
// faces wind counter-clockwise about their outward normal (b - a) x (c - a), as
// Mesh::CreateCube's do: found by projecting such a face placed across the view just
// past the near plane (a camera's matrix turns the world's handedness round, a
// light's may not).
GLenum FrontFaceWinding(const Mat4& viewProj) {
  const Mat4 inv = glm::inverse(viewProj);
  auto unproject = [&](const Vec3& ndc) {
    const Vec4 p = inv * Vec4(ndc, 1.f);
    return Vec3(p) / p.w;
  };
  const Vec3 nearP = unproject({0.f, 0.f, -1.f}), farP = unproject({0.f, 0.f, 1.f});
  const Vec3 forward = glm::normalize(farP - nearP);
  const Vec3 at = nearP + (farP - nearP) * 0.01f;
  const Vec3 side = glm::normalize(glm::cross(forward, std::abs(forward.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
  const Vec3 up = glm::cross(side, forward);  // side x up = -forward: the face looks back at the viewer
  const float size = glm::length(farP - nearP) * 0.001f;
  auto project = [&](const Vec3& w) {
    const Vec4 c = viewProj * Vec4(w, 1.f);
    return Vec2(c.x, c.y) / c.w;
  };
  const Vec2 a = project(at), b = project(at + side * size), c = project(at + up * size);
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return area > 0.f ? GL_CCW : GL_CW;
}

// Whether all of the clip-space points lie outside one same side of the clip volume
// (then nothing they bound can show in it).
bool AllOutsideOneSide(const Vec4* clip, int count) {
  int out[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const Vec4& c = clip[i];
    out[0] += c.x < -c.w;
    out[1] += c.x > c.w;
    out[2] += c.y < -c.w;
    out[3] += c.y > c.w;
    out[4] += c.z < -c.w;
    out[5] += c.z > c.w;
  }
  for (int n : out)
    if (n == count) return true;
  return false;
}

// Whether the shadow of a caster in the world box `b` may fall inside the clip volume of
// `viewProj`. The shadow lies in the box swept by `sweep` along the light (through the
// rest of the light's box), the hull of the box and its moved copy: unless all sixteen
// corners lie outside one side of the view, it may.
bool ShadowMayShow(const Mat4& viewProj, const MeshBounds& b, const Vec3& sweep) {
  Vec4 clip[16];
  for (int i = 0; i < 16; ++i) {
    const Vec3 p(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
    clip[i] = viewProj * Vec4(i & 8 ? p + sweep : p, 1.f);
  }
  return !AllOutsideOneSide(clip, 16);
}

bool MayShow(const Mat4& viewProj, const Mat4& model, const MeshBounds& b) {
  const Mat4 m = viewProj * model;
  Vec4 clip[8];
  for (int i = 0; i < 8; ++i)
    clip[i] = m * Vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z, 1.f);
  return !AllOutsideOneSide(clip, 8);
}

struct GpuTexture {
  uint32_t generation = 0;
  uint64_t version = 0;
  GLuint id = 0;
};

struct InstancedBatch {
  const Mesh* mesh;
  const Material* material;
  std::vector<InstanceData> instances;
  // Noted when queued, so a mesh or material freed before the render is never read.
  ObjectHandle meshHandle, materialHandle;
};

InstancedBatch NewBatch(const Mesh* mesh, const Material* material) {
  return {mesh, material, {}, mesh->handle(), material ? material->handle() : ObjectHandle{}};
}

void DeleteWelded(GpuMesh& g) {
  if (!g.weldVao) return;
  glDeleteVertexArrays(1, &g.weldVao);
  glDeleteBuffers(1, &g.weldVbo);
  glDeleteBuffers(1, &g.weldIbo);
  g.weldVao = g.weldVbo = g.weldIbo = 0;
}

GLuint Compile(GLenum type, const char* src, std::string& log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log += buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Puts this GL's version line (and precisions) in place of the source's #version
// line, and `defines` right after it.
std::string WithDefines(const char* src, const std::string& defines) {
  const std::string text = src;
  const size_t eol = text.find('\n');
  return GLApi::kShaderHeader + defines + text.substr(eol + 1);
}

bool Link(Program& p, const char* vs, const char* fs, std::string& log, const std::string& defines = {}) {
  const std::string vsText = WithDefines(vs, defines), fsText = WithDefines(fs, defines);
  GLuint v = Compile(GL_VERTEX_SHADER, vsText.c_str(), log), f = Compile(GL_FRAGMENT_SHADER, fsText.c_str(), log);
  if (!v || !f) return false;
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
    log += buf;
    return false;
  }
  return true;
}

void SetupVertexLayout() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

void SetupInstanceLayout(GLuint instanceVbo) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(GLuint(4 + i));
    glVertexAttribPointer(GLuint(4 + i), 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(sizeof(Vec4) * size_t(i)));
    glVertexAttribDivisor(GLuint(4 + i), 1);
  }
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(offsetof(InstanceData, color)));
  glVertexAttribDivisor(8, 1);
}

std::vector<Vertex> ToVertices(const Mesh& m) {
  std::vector<Vertex> out(m.vertices.size());
  // A mesh made without normals still shades: each vertex takes the average of the
  // faces around it.
  std::vector<Vec3> faceNormals;
  if (m.normals.size() != m.vertices.size()) {
    faceNormals.assign(m.vertices.size(), Vec3(0.f));
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const int a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
      const size_t n = m.vertices.size();
      if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) continue;
      const Vec3 fn = glm::cross(m.vertices[size_t(b)] - m.vertices[size_t(a)], m.vertices[size_t(c)] - m.vertices[size_t(a)]);
      for (int v : {a, b, c}) faceNormals[size_t(v)] += fn;
    }
    for (Vec3& fn : faceNormals) {
      const float len = glm::length(fn);
      fn = len > 0.f ? fn / len : Vector3::up;
    }
  }
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].position = m.vertices[i];
    out[i].normal = faceNormals.empty() ? m.normals[i] : faceNormals[i];
    out[i].color = i < m.colors.size() ? m.colors[i].ToVec4() : Vec4(1.f);
    out[i].uv = i < m.uv.size() ? m.uv[i] : Vec2(0.f);
  }
  return out;
}

// A blended item to draw after the opaque ones, furthest first.
struct BlendedItem {
  int order;
  float distance;
  std::function<void()> draw;
};
}  // namespace

// ============================================================================
// [SECTION] GPU resources
// ============================================================================

struct RenderSystem::Impl {
  GLContext context;
  bool ready = false;
  bool ownTarget = false;  // an offscreen frame buffer of ours
  int width = 0, height = 0;
  GLuint fbo = 0, colorTex = 0, depthRb = 0;
  // The same colour buffer without the depth buffer: the gradient sky is drawn into it
  // first (DrawSkyFirst), where llvmpipe fills it on its fast 8-bit path.
  GLuint skyFbo = 0;
  bool skyFirst = true;  // RenderSystem::SetSkyDrawnFirst
  GLuint shadowFbo = 0, shadowTex = 0;
  // Surface variants by feature (see Shaders.h), linked on first use.
  static constexpr int kVariants = 128;  // the key's seven bits (see Use)
  Program variants[kVariants];
  Program* current = nullptr;
  Program skyGradient, skyTexture;
  Program instancedDepth;  // the shadow map's pass over instanced copies
  Program depthOnly;  // the shadow map's mesh and skinned casters
  GLuint skyVao = 0, skyVbo = 0;  // the gradient's cells (SkyGrid)
  std::vector<SkyVertex> skyVertices;
  // What the cells in skyVbo were made for: a view that only moves (a camera shake, the
  // eye carried along) or stays keeps them.
  struct SkyKey {
    Mat4 directions{0.f};
    int width = 0, height = 0;
    Vec3 top{0.f}, horizon{0.f}, bottom{0.f};
    float hiddenBelow = 0.f;
    bool operator==(const SkyKey&) const = default;
  } skyKey;
  uint32_t stamp = 1;  // grows with every pass (camera, shadow map, screen overlay)
  GLuint emptyVao = 0;
  // Count a frame's fragments (SetCountingFragments): one query for each stretch of the
  // frame between sky passes drawn first, which are counted by their area instead
  // (llvmpipe's fast path counts nothing).
  std::vector<GLuint> fragmentQueries;
  size_t queriesUsed = 0;
  bool counting = false;
  double fragmentsOutsideQueries = 0.0;
  void BeginCounting() {
    if (queriesUsed == fragmentQueries.size()) {
      GLuint q = 0;
      glGenQueries(1, &q);
      fragmentQueries.push_back(q);
    }
    glBeginQuery(GLApi::kFragmentsPassed, fragmentQueries[queriesUsed++]);
  }
  GLuint dynVao = 0, dynVbo = 0, dynIbo = 0;
  GLuint instVbo = 0;
  GLuint whiteTex = 0, fontTex = 0;
  std::unordered_map<uint32_t, GpuMesh> meshes;
  std::unordered_map<uint32_t, GpuTexture> textures;
  std::unordered_map<const SkinnedMeshRenderer*, SkinnedFrame> skinned;
  uint32_t frameNumber = 0;  // counts DrawFrame calls
  // This frame's skinned vertices of r (skinned on its first draw of the frame);
  // nullptr for a mesh without vertices.
  SkinnedFrame* Skin(const SkinnedMeshRenderer& r);
  // Frees the skinned buffers of renderers that were not drawn this frame.
  void ReleaseUnskinned();
  std::vector<InstancedBatch> batches;
  Ref<Material> defaultMaterial;
  // Which of the loose voxels' programs were built ahead (WarmCopies): the shadow map's,
  // the camera's lit ones (1 + shadows + 2 x fog) and unlit ones (5 + fog).
  GpuMesh warmCube;  // the renderer's own, not among `meshes`
  Ref<Material> warmUnlit;
  std::array<bool, 7> warmed{};
  RenderStats* stats = nullptr;

  // Per-camera state while drawing.
  Mat4 viewProj{1.f};
  Vec3 cameraPos{0.f};
  Quat cameraRot{kIdentityQuat};
  Mat4 lightViewProj{1.f};
  // Where in the shadow map (texture coordinates: min x, min y, max x, max y) the
  // casters were drawn: elsewhere the map is clear and pixels skip the lookup.
  Vec4 shadowRect{1.f, 1.f, 0.f, 0.f};
  float shadowMinDepth = 1.f;  // the nearest caster's depth in the map
  // The texels of the map that may hold depths (x0, y0, x1, y1); the rest is clear.
  std::array<int, 4> shadowDirty{0, 0, kShadowMapSize, kShadowMapSize};
  void CoverShadow(const Mat4& model, const MeshBounds& b);
  bool shadowsOn = false;
  // The world volume in which the casters can shadow anything (ShadowPass).
  ViewVolume::Plane shadowVolume[6];
  // The casters in a few groups, each with the part of the map its casters were drawn
  // in, their nearest depth and the world volume they can shadow: a ground between two
  // groups of houses needs no look-up there (DrawReceiver).
  struct ShadowGroup {
    Vec4 rect;
    float minDepth;
    ViewVolume::Plane volume[6];
  };
  static constexpr size_t kShadowGroups = 4;
  std::vector<ShadowGroup> shadowGroups;
  void GroupCasters();
  // The current camera's viewport (x, y, width, height) and the sides of its view.
  GLint viewport[4] = {0, 0, 0, 0};
  ViewVolume::Plane frustum[6];
  // While set, draws take the variant without the shadow look-up, or without fog
  // (DrawReceiver).
  bool unshadowed = false, unfogged = false;
  // While set, materials are bound for copies of a mesh with a welded form
  // (GpuMesh::weldVao): the FLAT variant, unless a texture needs the whole mesh.
  bool weldedCopies = false;
  // Nearer than this plane (square to the camera's view) every point is closer than
  // the fog's start: no pixel there needs the fog worked out. Set with fogSplit.
  ViewVolume::Plane fogNear{0.f};
  bool fogSplit = false;
  // Below this height of a view direction (y of the unit vector) a floor covers every
  // direction of the current camera: the sky is not drawn there (NoteFloor).
  float skyHiddenBelow = -2.f;
  // Shared by every draw of a pass.
  Vec3 lightDir{0.f, -1.f, 0.f}, lightColor{0.f}, ambient{0.f}, ambientBelow{0.f}, fogColor{0.f};
  Vec2 fogRange{0.f, 0.f};  // scale and offset of the distance (see the fragment shader)
  float shadowStrength = 0.f;
  // The next draw's own values.
  bool drawInstanced = false;
  float drawInflate = 0.f;
  Vec3 drawCenter{0.f};

  Program& Use(bool lit, int texMode, bool shadows, bool fog, bool cut = false, bool flat = false);
  void BeginPass(const Mat4& vp) {
    viewProj = vp;
    ++stamp;
  }
  void PerDraw(const Mat4& model);

  bool Init(int w, int h, bool offscreen, std::string& error);
  void Release();
  void MakeTarget(int w, int h);
  GpuMesh* Upload(const Mesh* m);
  void Fill(GpuMesh& g, const Mesh* m);  // (re)makes g's buffers from m
  // Deletes the buffers of meshes and textures that were freed.
  void ReleaseFreed();
  GLuint TextureFor(const Texture* t);
  void BindMaterial(const Material* m, bool instanced, const Color* tintOverride = nullptr,
                    const Texture* textureOverride = nullptr);
  void DrawMeshRange(const GpuMesh& g, const SubMesh& sm, const Mat4& model);
  void DrawDynamic(const std::vector<Vertex>& verts, const std::vector<uint32_t>& indices, const Mat4& model);
  // `depthOnly`: into the shadow map, with the depth program of its own.
  void DrawBatch(const Mesh* mesh, const InstanceData* data, size_t count, bool depthOnly = false);
  // Binds a batch's material, with the FLAT variant where its mesh has a welded form.
  void BindBatchMaterial(const InstancedBatch& b);
  // A software rasteriser builds the machine code of a program for each new mix of
  // state at its first draw (3-4 ms each on llvmpipe): the programs loose voxels use
  // are built ahead with one copy of no size, in the first frame that could use each
  // (a level's first frame), rather than all in the frame of the first burst.
  void WarmCopies(bool depthOnly);
  void WarmCopy(size_t slot, const Material* material);
  // The sky where the opaque things left the far depth: a sky picture, or the gradient
  // without the cells a floor hides.
  void DrawSky(const Camera& cam);
  // Whether this camera's gradient sky is drawn first, over its whole viewport, into
  // the colour alone: on our own target on the desktop, with no sky picture.
  bool DrawsSkyFirst(const Camera& cam) const;
  void DrawSkyFirst(const Camera& cam);
  void SkyColors(Vec3& top, Vec3& horizon, Vec3& bottom, const Texture*& tex) const;
  void DrawSkyGrid(const Camera& cam, float hiddenBelow, float depth);
  // `cams`: the cameras that will look at the shadows.
  void ShadowPass(const Light& light, const Camera* cam, const std::vector<Camera*>& cams);
  void DrawOpaque(const Camera& cam, bool depthOnly);
  void DrawOutlines(const Camera& cam);
  void DrawBlended(const Camera& cam);
  void DrawScreenText();
  void DrawTextQuads(const TextLabel& label, const Mat4& model);
  void DrawMeshRenderer(const MeshRenderer& r, bool depthOnly, float inflate = 0.f, const Color* tint = nullptr);
  // A mesh renderer in a camera pass with shadows on: the shadow look-up only over the
  // part of its screen box that the casters' shadow can reach.
  void DrawReceiver(const MeshRenderer& r);
  void NoteFloor(const MeshRenderer& r, const GpuMesh& g, const Camera& cam);
  void SetFogSplit(const Camera& cam);
  // A rectangle in normalised device coordinates as whole pixels of the viewport,
  // grown by a pixel (x0, y0, x1, y1; empty when x1 <= x0 or y1 <= y0).
  std::array<GLint, 4> PixelRect(const Vec4& ndc) const;
  // Whether the renderer's mesh may show in the current pass (counted when it cannot).
  bool InView(const MeshRenderer& r);
  // `bounds`, when given, receives the world box of the skinned vertices.
  void DrawSkinned(const SkinnedMeshRenderer& r, bool depthOnly, float inflate = 0.f, const Color* tint = nullptr,
                   MeshBounds* bounds = nullptr);
};

bool RenderSystem::Impl::Init(int w, int h, bool offscreen, std::string& error) {
  std::string log;
  if (!Link(variants[0], Shaders::kSurfaceVertex, Shaders::kSurfaceFragment, log,
            "#define LIT 0\n#define SHADOWS 0\n#define FOG 0\n#define CUT 0\n#define FLAT 0\n#define TEX_MODE 0\n") ||
      !Link(instancedDepth, Shaders::kInstancedDepthVertex, Shaders::kDepthFragment, log) ||
      !Link(skyGradient, Shaders::kSkyGridVertex, Shaders::kSkyGridFragment, log) ||
      !Link(skyTexture, Shaders::kSkyVertex, Shaders::kSkyFragment, log) ||
      !Link(depthOnly, Shaders::kDepthVertex, Shaders::kDepthFragment, log)) {
    error = "shader build failed: " + log;
    return false;
  }
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &skyVao);
  glGenBuffers(1, &skyVbo);
  glBindVertexArray(skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SkyVertex), reinterpret_cast<void*>(offsetof(SkyVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex), reinterpret_cast<void*>(offsetof(SkyVertex, color)));
  glBindVertexArray(0);
  glGenVertexArrays(1, &dynVao);
  glGenBuffers(1, &dynVbo);
  glGenBuffers(1, &dynIbo);
  glGenBuffers(1, &instVbo);
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  SetupVertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo);
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex);
  glBindTexture(GL_TEXTURE_2D, whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  const Font::Atlas& atlas = Font::GetAtlas();
  glGenTextures(1, &fontTex);
  glBindTexture(GL_TEXTURE_2D, fontTex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.alpha.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  shadowDirty = {0, 0, kShadowMapSize, kShadowMapSize};  // a new map holds anything
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Compared in the sampler, with bilinear blending of the four results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  ownTarget = offscreen;
  if (offscreen) {
    MakeTarget(w, h);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      error = "the offscreen frame buffer is incomplete";
      return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      error = "the offscreen frame buffer for the sky is incomplete";
      return false;
    }
  } else {
    width = w;
    height = h;
  }
  ready = true;
  return true;
}

void RenderSystem::Impl::MakeTarget(int w, int h) {
  width = std::max(1, w);
  height = std::max(1, h);
  if (!ownTarget) return;
  if (!fbo) {
    glGenFramebuffers(1, &fbo);
    glGenFramebuffers(1, &skyFbo);
    glGenTextures(1, &colorTex);
    glGenRenderbuffers(1, &depthRb);
  }
  glBindTexture(GL_TEXTURE_2D, colorTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GLApi::kTargetInternalFormat, width, height, 0, GLApi::kTargetFormat,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
}

void RenderSystem::Impl::Release() {
  if (!ready) return;
  for (auto& [k, g] : meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    DeleteWelded(g);
  }
  for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
  meshes.clear();
  textures.clear();
  for (Program& v : variants) {
    if (v.id) glDeleteProgram(v.id);
    v = Program{};
  }
  glDeleteProgram(skyGradient.id);
  glDeleteProgram(skyTexture.id);
  glDeleteProgram(instancedDepth.id);
  glDeleteProgram(depthOnly.id);
  skyGradient = skyTexture = instancedDepth = depthOnly = Program{};
  for (auto& [r, f] : skinned) {
    glDeleteVertexArrays(1, &f.vao);
    glDeleteBuffers(1, &f.vbo);
    glDeleteBuffers(1, &f.ibo);
  }
  skinned.clear();
  current = nullptr;
  warmed = {};
  glDeleteVertexArrays(1, &warmCube.vao);
  glDeleteBuffers(1, &warmCube.vbo);
  glDeleteBuffers(1, &warmCube.ibo);
  DeleteWelded(warmCube);
  warmCube = GpuMesh{};
  glDeleteVertexArrays(1, &emptyVao);
  glDeleteVertexArrays(1, &dynVao);
  glDeleteVertexArrays(1, &skyVao);
  if (!fragmentQueries.empty()) glDeleteQueries(GLsizei(fragmentQueries.size()), fragmentQueries.data());
  fragmentQueries.clear();
  queriesUsed = 0;
  GLuint bufs[] = {dynVbo, dynIbo, instVbo, skyVbo};
  glDeleteBuffers(4, bufs);
  GLuint texs[] = {whiteTex, fontTex, shadowTex};
  glDeleteTextures(3, texs);
  glDeleteFramebuffers(1, &shadowFbo);
  if (fbo) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteFramebuffers(1, &skyFbo);
    glDeleteTextures(1, &colorTex);
    glDeleteRenderbuffers(1, &depthRb);
  }
  fbo = skyFbo = colorTex = depthRb = 0;
  skyKey = {};
  ready = false;
}

void RenderSystem::Impl::ReleaseFreed() {
  if (!ready) return;
  // An entry is kept while its slot still holds the asset it was made for.
  for (auto it = meshes.begin(); it != meshes.end();) {
    const Object* o = ObjectRegistry::Resolve({it->first, it->second.generation});
    if (o && dynamic_cast<const Mesh*>(o)) {
      ++it;
      continue;
    }
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    DeleteWelded(it->second);
    it = meshes.erase(it);
  }
  for (auto it = textures.begin(); it != textures.end();) {
    const Object* o = ObjectRegistry::Resolve({it->first, it->second.generation});
    if (o && dynamic_cast<const Texture*>(o)) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    it = textures.erase(it);
  }
}

GpuMesh* RenderSystem::Impl::Upload(const Mesh* m) {
  if (!m || m->vertices.empty() || m->indices.empty()) return nullptr;
  GpuMesh& g = meshes[m->handle().index];
  if (g.vao && g.generation == m->handle().generation && g.version == m->version()) return &g;
  Fill(g, m);
  return &g;
}

void RenderSystem::Impl::Fill(GpuMesh& g, const Mesh* m) {
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.generation = m->handle().generation;
  g.version = m->version();
  // Indices outside the vertex list would read past the buffer on some drivers: clamp
  // them to vertex 0 and say so once.
  std::vector<uint32_t> idx(m->indices.size());
  bool bad = false;
  for (size_t i = 0; i < idx.size(); ++i) {
    const int v = m->indices[i];
    bad |= v < 0 || size_t(v) >= m->vertices.size();
    idx[i] = v < 0 || size_t(v) >= m->vertices.size() ? 0u : uint32_t(v);
  }
  if (bad)
    Log::Error((m->assetPath.empty() ? "Mesh '" + m->name + "'" : m->assetPath) + ": " + m->Validate() +
               "; the bad indices draw vertex 0");
  const std::vector<Vertex> verts = ToVertices(*m);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
  SetupVertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  SetupInstanceLayout(instVbo);
  glBindVertexArray(0);
  g.indexCount = int(idx.size());
  g.vertexCount = int(verts.size());
  g.oneRange = true;
  int next = 0;
  for (int s = 0; s < m->subMeshCount(); ++s) {
    const SubMesh sm = m->GetSubMesh(s);
    g.oneRange &= sm.indexStart == next;
    next = sm.indexStart + sm.indexCount;
  }
  g.oneRange &= next == g.indexCount;
  g.bounds = m->bounds();
  g.coversTop = !bad && TopFilled(*m, g.bounds);
  Welded w;
  if (!bad && WeldCorners(*m, w)) {
    if (!g.weldVao) {
      glGenVertexArrays(1, &g.weldVao);
      glGenBuffers(1, &g.weldVbo);
      glGenBuffers(1, &g.weldIbo);
    }
    std::vector<Vertex> corners(w.positions.size());
    for (size_t i = 0; i < corners.size(); ++i) corners[i] = {w.positions[i], w.normals[i], w.colors[i], Vec2(0.f)};
    glBindVertexArray(g.weldVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.weldVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(Vertex)), corners.data(), GL_STATIC_DRAW);
    SetupVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.weldIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(w.indices.size() * sizeof(uint32_t)), w.indices.data(), GL_STATIC_DRAW);
    SetupInstanceLayout(instVbo);
    glBindVertexArray(0);
    g.weldVertexCount = int(corners.size());
  } else if (g.weldVao) {
    DeleteWelded(g);
  }
}

GLuint RenderSystem::Impl::TextureFor(const Texture* t) {
  if (!t) return whiteTex;
  GpuTexture& g = textures[t->handle().index];
  if (g.id && g.generation == t->handle().generation && g.version == t->version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.generation = t->handle().generation;
  g.version = t->version();
  glBindTexture(GL_TEXTURE_2D, g.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
  const GLint filter = t->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return g.id;
}

// ============================================================================
// [SECTION] Frame
// ============================================================================

Program& RenderSystem::Impl::Use(bool lit, int texMode, bool shadows, bool fog, bool cut, bool flat) {
  const int key = (lit ? 1 : 0) | (lit && shadows ? 2 : 0) | (fog ? 4 : 0) | (Mathf::Clamp(texMode, 0, 2) << 3) |
                  (cut ? 32 : 0) | (flat ? 64 : 0);
  Program* p = &variants[key];
  if (!p->id) {
    std::string log;
    const std::string defines = std::string("#define LIT ") + (lit ? "1" : "0") + "\n#define SHADOWS " +
                                ((key & 2) ? "1" : "0") + "\n#define FOG " + (fog ? "1" : "0") +
                                "\n#define CUT " + (cut ? "1" : "0") + "\n#define FLAT " + (flat ? "1" : "0") +
                                "\n#define TEX_MODE " + std::to_string((key >> 3) & 3) + "\n";
    if (!Link(*p, Shaders::kSurfaceVertex, Shaders::kSurfaceFragment, log, defines)) {
      Log::Error("Renderer: a shader variant failed to build (" + defines + "): " + log);
      glDeleteProgram(p->id);
      *p = Program{};
      p = &variants[0];  // plain and unlit, but drawn
    } else {
      p->flat = flat;
    }
  }
  if (current != p) {
    glUseProgram(p->id);
    current = p;
  }
  if (p->stamp != stamp) {
    glUniformMatrix4fv(p->Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(p->Loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3f(p->Loc("uCameraPos"), cameraPos.x, cameraPos.y, cameraPos.z);
    glUniform3f(p->Loc("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(p->Loc("uLightColor"), lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(p->Loc("uAmbient"), ambient.x, ambient.y, ambient.z);
    glUniform3f(p->Loc("uAmbientBelow"), ambientBelow.x, ambientBelow.y, ambientBelow.z);
    glUniform3f(p->Loc("uFogColor"), fogColor.x, fogColor.y, fogColor.z);
    glUniform2f(p->Loc("uFogRange"), fogRange.x, fogRange.y);
    glUniform1f(p->Loc("uShadowStrength"), shadowStrength);
    glUniform4f(p->Loc("uShadowRect"), shadowRect.x, shadowRect.y, shadowRect.z, shadowRect.w);
    glUniform1i(p->Loc("uTexture"), 0);
    glUniform1i(p->Loc("uShadowMap"), 1);
    glUniform4f(p->Loc("uColor"), 1.f, 1.f, 1.f, 1.f);
    glUniform1f(p->Loc("uAlphaCut"), -1.f);
    p->stamp = stamp;
  }
  return *p;
}

void RenderSystem::Impl::PerDraw(const Mat4& model) {
  Program& p = *current;
  glUniformMatrix4fv(p.Loc("uModel"), 1, GL_FALSE, glm::value_ptr(model));
  glUniform1i(p.Loc("uInstanced"), drawInstanced ? 1 : 0);
  glUniform1f(p.Loc("uInflate"), drawInflate);
  glUniform3f(p.Loc("uInflateCenter"), drawCenter.x, drawCenter.y, drawCenter.z);
}

void RenderSystem::Impl::BindMaterial(const Material* m, bool instanced, const Color* tintOverride,
                                      const Texture* textureOverride) {
  if (!m) m = defaultMaterial.get();
  const Color c = tintOverride ? *tintOverride : m->color;
  const bool lit = m->IsLit() && !tintOverride;
  const bool text = m->shader == "Text";
  const Texture* tex = textureOverride ? textureOverride : m->texture.get();
  const int texMode = text ? 2 : (tex && !tintOverride) ? 1 : 0;
  const bool fog = RenderSettings::fog && m->fog && (m->shader == "Lit" || m->shader == "Unlit") && !unfogged;
  Program& p = Use(lit, texMode, shadowsOn && !unshadowed, fog, m->IsBlended(), weldedCopies && texMode == 0);
  glUniform4f(p.Loc("uColor"), c.r, c.g, c.b, c.a);
  glUniform1f(p.Loc("uAlphaCut"), m->IsBlended() ? 0.004f : -1.f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, text ? fontTex : TextureFor(tex));
  drawInstanced = instanced;
}

void RenderSystem::Impl::DrawMeshRange(const GpuMesh& g, const SubMesh& sm, const Mat4& model) {
  if (sm.indexCount <= 0 || sm.indexStart < 0 || sm.indexStart + sm.indexCount > g.indexCount) return;
  PerDraw(model);
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(size_t(sm.indexStart) * sizeof(uint32_t)));
  stats->drawCalls++;
  stats->triangles += sm.indexCount / 3;
}

void RenderSystem::Impl::DrawDynamic(const std::vector<Vertex>& verts, const std::vector<uint32_t>& indices,
                                     const Mat4& model) {
  if (verts.empty() || indices.empty()) return;
  PerDraw(model);
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
  stats->drawCalls++;
  stats->triangles += int64_t(indices.size() / 3);
}

void RenderSystem::Impl::BindBatchMaterial(const InstancedBatch& b) {
  const GpuMesh* g = Upload(b.mesh);
  weldedCopies = g && g->weldVao;
  BindMaterial(b.material, true);
  weldedCopies = false;
}

void RenderSystem::Impl::WarmCopies(bool depthOnly) {
  if (depthOnly) {
    WarmCopy(0, nullptr);
    return;
  }
  const bool fog = RenderSettings::fog;
  WarmCopy(1 + (shadowsOn ? 1 : 0) + (fog ? 2 : 0), defaultMaterial.get());
  if (!warmed[5 + (fog ? 1 : 0)] && !warmUnlit) warmUnlit = Material::Create("Unlit", Color::White());
  WarmCopy(5 + (fog ? 1 : 0), warmUnlit.get());
}

void RenderSystem::Impl::WarmCopy(size_t slot, const Material* material) {
  if (warmed[slot]) return;
  if (!warmCube.vao) Fill(warmCube, Mesh::CreateCube());  // the asset itself goes at the next sweep
  const GpuMesh* g = &warmCube;
  if (!g->weldVao) return;
  warmed[slot] = true;
  if (!material) {
    glUseProgram(instancedDepth.id);
    current = nullptr;
  } else {
    weldedCopies = true;
    BindMaterial(material, true);
    weldedCopies = false;
    drawInstanced = true;
    PerDraw(Mat4(1.f));
    drawInstanced = false;
  }
  // A matrix of zeros puts every corner on one point: nothing is rasterised, and
  // nothing is counted.
  const InstanceData none{Mat4(0.f), Vec4(0.f)};
  glBindVertexArray(g->weldVao);
  glBindBuffer(GL_ARRAY_BUFFER, instVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof none), &none, GL_STREAM_DRAW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(FrontFaceWinding(viewProj));
  glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, 1);
  glDisable(GL_CULL_FACE);
}

void RenderSystem::Impl::DrawBatch(const Mesh* mesh, const InstanceData* data, size_t count, bool depthOnly) {
  GpuMesh* g = Upload(mesh);
  if (!g || count == 0) return;
  // The welded form where the program takes its values a triangle (FLAT) or wants
  // positions alone (depth): the same triangles over fewer vertices.
  GLuint vao = g->vao;
  if (depthOnly) {
    glUseProgram(instancedDepth.id);
    current = nullptr;
    glUniformMatrix4fv(instancedDepth.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    if (g->weldVao) vao = g->weldVao;
  } else {
    const bool wasInstanced = drawInstanced;
    drawInstanced = true;
    PerDraw(Mat4(1.f));
    drawInstanced = wasInstanced;
    if (current && current->flat && g->weldVao) vao = g->weldVao;
  }
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(InstanceData)), data, GL_STREAM_DRAW);
  // Copies of a closed mesh (the loose voxels) show only the faces turned to the view:
  // the others are dropped before they are rasterised, half of every cube's triangles,
  // in the shadow map too.
  const bool frontOnly = mesh->closed;
  if (frontOnly) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(FrontFaceWinding(viewProj));
  }
  glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
  if (frontOnly) glDisable(GL_CULL_FACE);
  stats->drawCalls++;
  stats->triangles += int64_t(g->indexCount / 3) * int64_t(count);
  stats->instances += int64_t(count);
  stats->instanceVertices += int64_t(vao == g->weldVao ? g->weldVertexCount : g->vertexCount) * int64_t(count);
}

void RenderSystem::Impl::SkyColors(Vec3& top, Vec3& horizon, Vec3& bottom, const Texture*& tex) const {
  const Material* m = RenderSettings::skybox.get();
  Color t = RenderSettings::skyTopColor, h = RenderSettings::skyHorizonColor, b = RenderSettings::skyBottomColor;
  tex = nullptr;
  if (m) {
    t = m->color;
    h = m->secondaryColor;
    b = m->secondaryColor;
    tex = m->texture.get();
  }
  top = {t.r, t.g, t.b};
  horizon = {h.r, h.g, h.b};
  bottom = {b.r, b.g, b.b};
}

void RenderSystem::Impl::DrawSkyGrid(const Camera& cam, float hiddenBelow, float depth) {
  SkyKey key;
  const Texture* tex = nullptr;
  SkyColors(key.top, key.horizon, key.bottom, tex);
  // The directions of the view alone: its turn and its projection, not where it stands.
  key.directions = cam.projectionMatrix() * Mat4(glm::mat3(cam.renderViewMatrix()));
  key.width = viewport[2];
  key.height = viewport[3];
  key.hiddenBelow = hiddenBelow;
  glBindVertexArray(skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  if (!(key == skyKey)) {
    SkyGrid(glm::inverse(key.directions), key.width, key.height, key.top, key.horizon, key.bottom, hiddenBelow, skyVertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skyVertices.size() * sizeof(SkyVertex)), skyVertices.data(), GL_STATIC_DRAW);
    skyKey = key;
  }
  if (skyVertices.empty()) return;
  glUseProgram(skyGradient.id);
  current = nullptr;
  glUniform1f(skyGradient.Loc("uDepth"), depth);
  const int total = int(skyVertices.size());
  for (int first = 0; first < total; first += kSkyCellsPerDraw * 6) {
    glDrawArrays(GL_TRIANGLES, first, std::min(kSkyCellsPerDraw * 6, total - first));
    stats->drawCalls++;
  }
  stats->triangles += total / 3;
}

bool RenderSystem::Impl::DrawsSkyFirst(const Camera& cam) const {
  if (!skyFirst || !ownTarget || GLApi::kEmbedded || cam.clearFlags != CameraClearFlags::Skybox) return false;
  const Material* m = RenderSettings::skybox.get();
  return !(m && m->texture);
}

void RenderSystem::Impl::DrawSkyFirst(const Camera& cam) {
  // Every pixel of the viewport, so no colour clear is needed; with no depth buffer
  // bound, nothing but the blend of colours is worked out a pixel.
  if (counting) {
    glEndQuery(GLApi::kFragmentsPassed);
    fragmentsOutsideQueries += double(viewport[2]) * double(viewport[3]);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
  glDisable(GL_DEPTH_TEST);
  DrawSkyGrid(cam, -2.f, 1.f);
  glEnable(GL_DEPTH_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void RenderSystem::Impl::DrawSky(const Camera& cam) {
  Vec3 top, horizon, bottom;
  const Texture* tex = nullptr;
  SkyColors(top, horizon, bottom, tex);
  // At the far plane, behind everything: with the depth test on, only the pixels no
  // opaque thing covered are shaded. It writes no depth, so what is drawn after it
  // (outlines, blended things) is tested against the scene alone.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  if (tex) {
    glUseProgram(skyTexture.id);
    current = nullptr;
    const Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(skyTexture.Loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
    glUniform1i(skyTexture.Loc("uTexture"), 0);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats->triangles += 1;
    stats->drawCalls++;
  } else {
    // The cells wholly below where a floor covers every direction are left out.
    DrawSkyGrid(cam, skyHiddenBelow, 1.f);
  }
  glDepthMask(GL_TRUE);
}

bool RenderSystem::Impl::InView(const MeshRenderer& r) {
  const GpuMesh* g = Upload(r.mesh.get());
  if (g && MayShow(viewProj, r.transform()->localToWorldMatrix(), g->bounds)) return true;
  if (g) stats->culled++;
  return false;
}

void RenderSystem::Impl::DrawMeshRenderer(const MeshRenderer& r, bool depthOnly, float inflate, const Color* tint) {
  const Mesh* mesh = r.mesh.get();
  GpuMesh* g = Upload(mesh);
  if (!g) return;
  const Mat4& model = r.transform()->localToWorldMatrix();
  drawCenter = g->bounds.center();
  drawInflate = inflate;
  if (!depthOnly) drawInstanced = false;
  if (depthOnly && g->oneRange) {  // depth ignores the materials: every sub-mesh at once
    DrawMeshRange(*g, SubMesh{0, g->indexCount}, model);
    drawInflate = 0.f;
    return;
  }
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    const Material* m = r.materials.empty() ? nullptr
                                            : r.materials[size_t(std::min<int>(s, int(r.materials.size()) - 1))].get();
    if (!depthOnly && !tint && m && m->IsBlended()) continue;  // drawn in the blended pass
    if (!depthOnly) BindMaterial(m, false, tint);
    DrawMeshRange(*g, mesh->GetSubMesh(s), model);
  }
  drawInflate = 0.f;
}

SkinnedFrame* RenderSystem::Impl::Skin(const SkinnedMeshRenderer& r) {
  const Mesh* mesh = r.sharedMesh.get();
  if (!mesh || mesh->vertices.empty()) return nullptr;
  SkinnedFrame& f = skinned[&r];
  if (f.vao && f.frame == frameNumber) return &f;
  // Rigid skinning on the CPU: each vertex moves with its one bone. Voxel figures have
  // few vertices a bone, so this stays cheap and needs no bone limit in the shader.
  const std::vector<Mat4> bones = r.BoneMatrices();
  const Mat4 fallback = r.rootBone ? r.rootBone->localToWorldMatrix() : r.transform()->localToWorldMatrix();
  std::vector<Vertex> verts = ToVertices(*mesh);
  Vec3 centre{0.f};
  for (size_t i = 0; i < verts.size(); ++i) {
    const int b = i < mesh->boneIndices.size() ? mesh->boneIndices[i] : -1;
    const Mat4& m = b >= 0 && size_t(b) < bones.size() ? bones[size_t(b)] : fallback;
    verts[i].position = Vec3(m * Vec4(verts[i].position, 1.f));
    verts[i].normal = glm::mat3(m) * verts[i].normal;
    centre += verts[i].position;
  }
  f.centre = centre / float(verts.size());
  f.bounds.min = f.bounds.max = verts[0].position;
  for (const Vertex& v : verts) {
    f.bounds.min = glm::min(f.bounds.min, v.position);
    f.bounds.max = glm::max(f.bounds.max, v.position);
  }
  // Every sub-mesh's indices one after the other, each clamped to the vertices.
  std::vector<uint32_t> idx;
  idx.reserve(mesh->indices.size());
  f.ranges.clear();
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    const SubMesh sm = mesh->GetSubMesh(s);
    const int start = int(idx.size());
    for (int i = std::max(0, sm.indexStart); i < sm.indexStart + sm.indexCount && size_t(i) < mesh->indices.size(); ++i) {
      const int v = mesh->indices[size_t(i)];
      idx.push_back(v >= 0 && size_t(v) < verts.size() ? uint32_t(v) : 0u);
    }
    f.ranges.push_back(SubMesh{start, int(idx.size()) - start});
  }
  f.indexCount = int(idx.size());
  if (!f.vao) {
    glGenVertexArrays(1, &f.vao);
    glGenBuffers(1, &f.vbo);
    glGenBuffers(1, &f.ibo);
    glBindVertexArray(f.vao);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
    SetupVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.ibo);
  } else {
    glBindVertexArray(f.vao);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
  }
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STREAM_DRAW);
  glBindVertexArray(0);
  f.frame = frameNumber;
  return &f;
}

void RenderSystem::Impl::ReleaseUnskinned() {
  for (auto it = skinned.begin(); it != skinned.end();) {
    if (it->second.frame == frameNumber) {
      ++it;
      continue;
    }
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    it = skinned.erase(it);
  }
}

void RenderSystem::Impl::DrawSkinned(const SkinnedMeshRenderer& r, bool depthOnly, float inflate, const Color* tint,
                                      MeshBounds* bounds) {
  const SkinnedFrame* f = Skin(r);
  if (!f) return;
  if (bounds) *bounds = f->bounds;
  drawCenter = f->centre;
  drawInflate = inflate;
  auto draw = [&](const SubMesh& sm) {
    if (sm.indexCount <= 0) return;
    glDrawElements(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(sm.indexStart) * sizeof(uint32_t)));
    stats->drawCalls++;
    stats->triangles += sm.indexCount / 3;
  };
  if (depthOnly) {
    PerDraw(Mat4(1.f));
    glBindVertexArray(f->vao);
    draw(SubMesh{0, f->indexCount});  // depth ignores the materials: every sub-mesh at once
  } else {
    for (size_t s = 0; s < f->ranges.size(); ++s) {
      const Material* m = r.materials.empty() ? nullptr : r.materials[std::min(s, r.materials.size() - 1)].get();
      if (!tint && m && m->IsBlended()) continue;
      BindMaterial(m, false, tint);
      PerDraw(Mat4(1.f));
      glBindVertexArray(f->vao);
      draw(f->ranges[s]);
    }
  }
  drawInflate = 0.f;
}

void RenderSystem::Impl::DrawOpaque(const Camera& cam, bool depthOnly) {
  const LayerMask mask = cam.cullingMask;
  skyHiddenBelow = -2.f;
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
    if (!mask.Contains(r->layer()) || (depthOnly && !r->castShadows)) continue;
    if (!InView(*r)) continue;
    if (depthOnly) {
      DrawMeshRenderer(*r, true);
      continue;
    }
    if (const GpuMesh* g = Upload(r->mesh.get()); g && g->coversTop) NoteFloor(*r, *g, cam);
    DrawReceiver(*r);
  }
  for (SkinnedMeshRenderer* r : FindObjectsOfType<SkinnedMeshRenderer>()) {
    if (!mask.Contains(r->layer()) || (depthOnly && !r->castShadows)) continue;
    DrawSkinned(*r, depthOnly);
  }
  // Instanced batches belong to the default layer.
  if (!mask.Contains(0)) return;
  drawInflate = 0.f;
  for (const InstancedBatch& b : batches) {
    if (!depthOnly && b.material && b.material->IsBlended()) continue;
    if (!depthOnly) BindBatchMaterial(b);
    DrawBatch(b.mesh, b.instances.data(), b.instances.size(), depthOnly);
  }
  WarmCopies(depthOnly);
  drawInstanced = false;
}

std::array<GLint, 4> RenderSystem::Impl::PixelRect(const Vec4& ndc) const {
  const float x0 = float(viewport[0]) + (ndc.x * 0.5f + 0.5f) * float(viewport[2]);
  const float y0 = float(viewport[1]) + (ndc.y * 0.5f + 0.5f) * float(viewport[3]);
  const float x1 = float(viewport[0]) + (ndc.z * 0.5f + 0.5f) * float(viewport[2]);
  const float y1 = float(viewport[1]) + (ndc.w * 0.5f + 0.5f) * float(viewport[3]);
  auto clampX = [&](float x) { return GLint(Mathf::Clamp(x, float(viewport[0]), float(viewport[0] + viewport[2]))); };
  auto clampY = [&](float y) { return GLint(Mathf::Clamp(y, float(viewport[1]), float(viewport[1] + viewport[3]))); };
  return {clampX(std::floor(x0) - 1.f), clampY(std::floor(y0) - 1.f), clampX(std::ceil(x1) + 1.f),
          clampY(std::ceil(y1) + 1.f)};
}

void RenderSystem::Impl::DrawReceiver(const MeshRenderer& r) {
  const GpuMesh* g = Upload(r.mesh.get());
  bool lit = r.materials.empty(), fogged = r.materials.empty();  // the default material is lit and fogged
  for (const auto& m : r.materials) {
    lit |= m && m->IsLit() && !m->IsBlended();
    fogged |= m && m->fog && !m->IsBlended() && (m->shader == "Lit" || m->shader == "Unlit");
  }
  const bool shadow = shadowsOn && lit, fog = fogged && fogSplit;
  if (!g || (!shadow && !fog)) {
    DrawMeshRenderer(r, false);
    return;
  }
  const MeshBounds box = ViewVolume::WorldBox(r.transform()->localToWorldMatrix(), g->bounds);
  ViewVolume::Plane planes[12];
  std::copy(frustum, frustum + 6, planes);
  Vec4 wholeNdc;
  if (!ViewVolume::ProjectedBounds(box, std::span(planes, 6), viewProj, wholeNdc)) {
    DrawMeshRenderer(r, false);  // the cull let it through: draw it as it is
    return;
  }
  using Rect = std::array<GLint, 4>;
  const Rect whole = PixelRect(wholeNdc);
  // Where the shadow look-up and the fog can matter; an empty rectangle where nothing does.
  // The shadow's rectangles: the one of all the casters' volume, and for a mesh of few
  // triangles (a ground) that covers much of the screen, one for each group of casters
  // it meets (see below which is drawn).
  constexpr int64_t kSplitPixels = 128 * 128;
  constexpr int kFewTriangles = 64;
  Rect misty{0, 0, 0, 0};
  std::vector<Rect> shadedRects, aroundRects;
  Vec4 ndc;
  if (shadow) {
    std::copy(shadowVolume, shadowVolume + 6, planes + 6);
    if (ViewVolume::ProjectedBounds(box, std::span(planes, 12), viewProj, ndc)) aroundRects = {PixelRect(ndc)};
    const int64_t area = int64_t(whole[2] - whole[0]) * (whole[3] - whole[1]);
    if (!aroundRects.empty() && shadowGroups.size() > 1 && g->indexCount / 3 <= kFewTriangles &&
        area >= 4 * kSplitPixels)
      for (const ShadowGroup& sg : shadowGroups) {
        std::copy(sg.volume, sg.volume + 6, planes + 6);
        if (ViewVolume::ProjectedBounds(box, std::span(planes, 12), viewProj, ndc)) shadedRects.push_back(PixelRect(ndc));
      }
  }
  if (fog) {
    planes[6] = fogNear;
    if (ViewVolume::ProjectedBounds(box, std::span(planes, 7), viewProj, ndc)) misty = PixelRect(ndc);
  } else {
    misty = whole;
  }
  if (!shadow) shadedRects = aroundRects = {whole};
  // Cut the mesh's screen box along the rectangles' edges into cells, each wholly in or
  // out of each rectangle, and draw runs of like cells together.
  auto cuts = [&](int lo, int hi, const std::vector<GLint>& at) {
    std::vector<GLint> c{GLint(lo), GLint(hi)};
    for (GLint v : at)
      if (v > lo && v < hi) c.push_back(v);
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    return c;
  };
  struct Piece {
    Rect rect;
    bool shadow, fog;
  };
  auto inside = [](const Rect& q, GLint x, GLint y) { return x >= q[0] && x < q[2] && y >= q[1] && y < q[3]; };
  // The pieces along `shaded`'s edges and the fog's, and the pixels they spare a feature.
  auto cut = [&](const std::vector<Rect>& shaded, std::vector<Piece>& pieces) {
    std::vector<GLint> xat{misty[0], misty[2]}, yat{misty[1], misty[3]};
    for (const Rect& q : shaded) {
      xat.insert(xat.end(), {q[0], q[2]});
      yat.insert(yat.end(), {q[1], q[3]});
    }
    const std::vector<GLint> xs = cuts(whole[0], whole[2], xat);
    const std::vector<GLint> ys = cuts(whole[1], whole[3], yat);
    auto inShadow = [&](GLint x, GLint y) {
      for (const Rect& q : shaded)
        if (inside(q, x, y)) return true;
      return false;
    };
    int64_t spared = 0;
    for (size_t j = 0; j + 1 < ys.size(); ++j)
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        const bool sh = inShadow(xs[i], ys[j]), fo = inside(misty, xs[i], ys[j]);
        const int64_t area = int64_t(xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
        spared += area * ((shadow && !sh ? 1 : 0) + (fog && !fo ? 1 : 0));
        Piece* last = pieces.empty() ? nullptr : &pieces.back();
        if (last && i > 0 && last->shadow == sh && last->fog == fo && last->rect[1] == ys[j])
          last->rect[2] = xs[i + 1];  // runs on along the row
        else
          pieces.push_back({{xs[i], ys[j], xs[i + 1], ys[j + 1]}, sh, fo});
      }
    return spared;
  };
  // Each piece draws the mesh again: the groups' rectangles are taken when each piece
  // more spares a good many pixels (the ground between two clusters of houses); else the
  // one rectangle of all the casters.
  std::vector<Piece> pieces;
  int64_t spared = cut(aroundRects, pieces);
  if (shadedRects.size() > 1) {
    std::vector<Piece> finer;
    const int64_t more = cut(shadedRects, finer) - spared;
    if (more >= kSplitPixels * int64_t(std::max<size_t>(1, finer.size() - std::min(finer.size(), pieces.size())))) {
      pieces = std::move(finer);
      spared += more;
    }
  }
  // Worth cutting at all only when it spares a good many pixels (a ground, a wall), not
  // for a small thing.
  if (spared < kSplitPixels || pieces.size() <= 1) {
    unshadowed = pieces.size() == 1 && !pieces[0].shadow;
    unfogged = pieces.size() == 1 && !pieces[0].fog;
    DrawMeshRenderer(r, false);
    unshadowed = unfogged = false;
    return;
  }
  for (const Piece& p : pieces) {
    unshadowed = !p.shadow;
    unfogged = !p.fog;
    glScissor(p.rect[0], p.rect[1], p.rect[2] - p.rect[0], p.rect[3] - p.rect[1]);
    DrawMeshRenderer(r, false);
  }
  unshadowed = unfogged = false;
  glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void RenderSystem::Impl::SetFogSplit(const Camera& cam) {
  fogSplit = false;
  if (!RenderSettings::fog || cam.orthographic || RenderSettings::fogStartDistance <= 0.f) return;
  // A point's distance from the camera is at most its depth along the view times the
  // stretch of the view's corner rays.
  const Mat4 proj = cam.projectionMatrix();
  const float tx = (1.f + std::abs(proj[2][0])) / std::abs(proj[0][0]);
  const float ty = (1.f + std::abs(proj[2][1])) / std::abs(proj[1][1]);
  // The view's eye is moved by a camera shake: give that back, both ways.
  const float k = std::sqrt(1.f + tx * tx + ty * ty), shake = glm::length(cam.shakeOffset);
  const float depth = 0.999f * (RenderSettings::fogStartDistance - shake * (1.f + k)) / k;
  if (depth <= 0.f) return;
  const Vec3 f = cam.transform()->forward();
  fogNear = ViewVolume::Plane(f, -glm::dot(f, cameraPos) - depth);
  fogSplit = true;
}

void RenderSystem::Impl::NoteFloor(const MeshRenderer& r, const GpuMesh& g, const Camera& cam) {
  if (cam.orthographic) return;
  for (const auto& m : r.materials)
    if (m && m->IsBlended()) return;
  // Level: its x and z axes horizontal and square to each other, its y axis straight up.
  const Mat4& model = r.transform()->localToWorldMatrix();
  const Vec3 ax = Vec3(model[0]), ay = Vec3(model[1]), az = Vec3(model[2]);
  const float lx = glm::length(ax), lz = glm::length(az);
  constexpr float kTol = 1e-4f;
  if (lx <= 0.f || lz <= 0.f || ay.y <= 0.f || std::abs(ax.y) > kTol * lx || std::abs(az.y) > kTol * lz ||
      std::abs(glm::dot(ax, az)) > kTol * lx * lz || std::abs(ay.x) + std::abs(ay.z) > kTol * ay.y)
    return;
  const Vec3 c = g.bounds.center();
  const Vec3 top = Vec3(model * Vec4(c.x, g.bounds.max.y, c.z, 1.f));
  const float dy = cameraPos.y - top.y;
  if (dy <= 0.f) return;
  // How far the face reaches around the camera, every way: to its nearest edge.
  const Vec3 d = cameraPos - top;
  const float reach = std::min(0.5f * g.bounds.size().x * lx - std::abs(glm::dot(d, ax / lx)),
                               0.5f * g.bounds.size().z * lz - std::abs(glm::dot(d, az / lz)));
  if (reach <= 0.f) return;
  // The face must lie beyond the near plane wherever the view meets it.
  const Mat4 proj = cam.projectionMatrix();
  const float tx = 1.f / proj[0][0], ty = 1.f / proj[1][1];
  if (dy / std::sqrt(1.f + tx * tx + ty * ty) <= cam.nearClipPlane) return;
  // A direction s below level meets the face's plane dy / s away, dy sqrt(1 - s^2) / s
  // out: within the face's reach and the far plane for every s at least this.
  const float s = std::max(dy / std::sqrt(reach * reach + dy * dy), dy / cam.farClipPlane);
  if (s < 1.f) skyHiddenBelow = std::max(skyHiddenBelow, -s);
}

void RenderSystem::Impl::ShadowPass(const Light& light, const Camera* cam, const std::vector<Camera*>& cams) {
  // An orthographic box along the light, centred a little ahead of the viewer so the
  // shadows near the camera get the map's resolution.
  const float dist = std::max(light.shadowDistance, 1.f);
  Vec3 centre = cam ? cam->transform()->position() + cam->transform()->forward() * (dist * 0.5f) : Vec3(0.f);
  const Vec3 dir = glm::normalize(light.direction());
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vector3::forward : Vector3::up;
  const Mat4 view = glm::lookAt(centre - dir * dist * 2.f, centre, up);
  const Mat4 proj = glm::ortho(-dist, dist, -dist, dist, 0.1f, dist * 4.f);
  lightViewProj = proj * view;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  // Only where casters were drawn last time is the map not clear: clearing just that
  // (the rest stays clear) spares most of a megapixel.
  // A clear of the whole map is the driver's fast path (software rasterisers mark
  // tiles clear instead of drawing a quad over the scissored part), so a rectangle that
  // is not small is cleared by clearing everything.
  const int dirtyW = shadowDirty[2] - shadowDirty[0], dirtyH = shadowDirty[3] - shadowDirty[1];
  if (dirtyW > 0 && dirtyH > 0) {
    const bool whole = int64_t(dirtyW) * dirtyH * 4 >= int64_t(kShadowMapSize) * kShadowMapSize;
    if (whole) {
      glDisable(GL_SCISSOR_TEST);
    } else {
      glEnable(GL_SCISSOR_TEST);
      glScissor(shadowDirty[0], shadowDirty[1], dirtyW, dirtyH);
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  BeginPass(lightViewProj);
  // Meshes and skinned figures write depth only: a program that reads the position
  // alone and shades nothing (instanced copies have one of their own).
  glUseProgram(depthOnly.id);
  current = &depthOnly;
  glUniformMatrix4fv(depthOnly.Loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  depthOnly.stamp = stamp;
  drawInstanced = false;
  // Everything that casts, whatever camera will look at it.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.f);
  shadowRect = Vec4(1.f, 1.f, 0.f, 0.f);
  shadowMinDepth = 1.f;
  shadowGroups.clear();
  // A mesh renderer casts only if its shadow may fall where some camera looks: a tree
  // behind the player or far to the side of the view is left out of the map (and out
  // of the rectangle the receivers look up).
  std::vector<Mat4> views;
  for (const Camera* c : cams) {
    const Vec4 px = c->pixelRect();
    if (px.z >= 1.f && px.w >= 1.f) views.push_back(c->projectionMatrix() * c->renderViewMatrix());
  }
  const Vec3 sweep = dir * (dist * 4.f);  // the light box's whole depth
  auto shadowSeen = [&](const MeshRenderer& r) {
    const MeshBounds box = ViewVolume::WorldBox(r.transform()->localToWorldMatrix(), Upload(r.mesh.get())->bounds);
    for (const Mat4& v : views)
      if (ShadowMayShow(v, box, sweep)) return true;
    stats->culled++;
    return false;
  };
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
    if (r->castShadows && InView(*r) && shadowSeen(*r)) {
      DrawMeshRenderer(*r, true);
      CoverShadow(r->transform()->localToWorldMatrix(), Upload(r->mesh.get())->bounds);
    }
  for (SkinnedMeshRenderer* r : FindObjectsOfType<SkinnedMeshRenderer>())
    if (r->castShadows) {
      MeshBounds world;
      DrawSkinned(*r, true, 0.f, nullptr, &world);
      CoverShadow(Mat4(1.f), world);
    }
  for (const InstancedBatch& b : batches) {
    DrawBatch(b.mesh, b.instances.data(), b.instances.size(), true);
    const GpuMesh* g = Upload(b.mesh);
    if (!g || b.instances.empty()) continue;
    // One world box around every copy (its centre, give or take its axes' reach).
    const Vec3 c = g->bounds.center(), h = g->bounds.size() * 0.5f;
    MeshBounds all{Vec3(1e30f), Vec3(-1e30f)};
    for (const InstanceData& d : b.instances) {
      const Vec3 centre = Vec3(d.model * Vec4(c, 1.f));
      const Vec3 reach = glm::abs(Vec3(d.model[0])) * h.x + glm::abs(Vec3(d.model[1])) * h.y +
                         glm::abs(Vec3(d.model[2])) * h.z;
      all.min = glm::min(all.min, centre - reach);
      all.max = glm::max(all.max, centre + reach);
    }
    CoverShadow(Mat4(1.f), all);
  }
  WarmCopies(true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The texels drawn this time, with a texel to spare on each side for rounding.
  if (shadowRect.x <= shadowRect.z && shadowRect.y <= shadowRect.w) {
    const Vec4 t = glm::clamp(shadowRect, Vec4(0.f), Vec4(1.f)) * float(kShadowMapSize);
    shadowDirty = {std::max(0, int(std::floor(t.x)) - 2), std::max(0, int(std::floor(t.y)) - 2),
                   std::min(kShadowMapSize, int(std::ceil(t.z)) + 2), std::min(kShadowMapSize, int(std::ceil(t.w)) + 2)};
  } else {
    shadowDirty = {0, 0, 0, 0};
  }
  // A little wider than what was drawn: the filtered lookup reads a texel either side.
  const float texel = 2.f / float(kShadowMapSize);
  shadowRect = glm::clamp(shadowRect + Vec4(-texel, -texel, texel, texel), Vec4(0.f), Vec4(1.f));
  // What can be shadowed lies in the map's casters' rectangle, behind the nearest
  // caster (less the depth bias) and before the far end of the map.
  ViewVolume::ShadowPlanes(lightViewProj, shadowRect, shadowMinDepth - 0.01f, 1.f, shadowVolume);
  for (ShadowGroup& g : shadowGroups) {
    g.rect = glm::clamp(g.rect + Vec4(-texel, -texel, texel, texel), Vec4(0.f), Vec4(1.f));
    ViewVolume::ShadowPlanes(lightViewProj, g.rect, g.minDepth - 0.01f, 1.f, g.volume);
  }
}

void RenderSystem::Impl::GroupCasters() {
  // Joins the two groups whose joint rectangle adds the least area, until few are left.
  auto area = [](const Vec4& r) { return double(r.z - r.x) * double(r.w - r.y); };
  auto join = [](const Vec4& a, const Vec4& b) {
    return Vec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w));
  };
  while (shadowGroups.size() > kShadowGroups) {
    size_t bi = 0, bj = 1;
    double best = 1e30;
    for (size_t i = 0; i < shadowGroups.size(); ++i)
      for (size_t j = i + 1; j < shadowGroups.size(); ++j) {
        const Vec4 &a = shadowGroups[i].rect, &b = shadowGroups[j].rect;
        const double added = area(join(a, b)) - area(a) - area(b);
        if (added < best) {
          best = added;
          bi = i;
          bj = j;
        }
      }
    shadowGroups[bi].rect = join(shadowGroups[bi].rect, shadowGroups[bj].rect);
    shadowGroups[bi].minDepth = std::min(shadowGroups[bi].minDepth, shadowGroups[bj].minDepth);
    shadowGroups.erase(shadowGroups.begin() + std::ptrdiff_t(bj));
  }
}

void RenderSystem::Impl::CoverShadow(const Mat4& model, const MeshBounds& b) {
  const Mat4 m = lightViewProj * model;
  ShadowGroup own{Vec4(1.f, 1.f, 0.f, 0.f), 1.f, {}};
  for (int i = 0; i < 8; ++i) {
    const Vec4 c = m * Vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z, 1.f);
    const Vec2 t = Vec2(c.x, c.y) * 0.5f + 0.5f;  // orthographic: w is 1
    own.rect = Vec4(glm::min(Vec2(own.rect), t), glm::max(Vec2(own.rect.z, own.rect.w), t));
    own.minDepth = std::min(own.minDepth, c.z * 0.5f + 0.5f);
  }
  shadowRect = Vec4(glm::min(Vec2(shadowRect), Vec2(own.rect)),
                    glm::max(Vec2(shadowRect.z, shadowRect.w), Vec2(own.rect.z, own.rect.w)));
  shadowMinDepth = std::min(shadowMinDepth, own.minDepth);
  shadowGroups.push_back(own);
  GroupCasters();  // one join at most: a few pairs to weigh a caster
}

void RenderSystem::Impl::DrawOutlines(const Camera& cam) {
  const std::vector<OutlineEffect*> outlines = FindObjectsOfType<OutlineEffect>();
  if (outlines.empty()) return;
  glEnable(GL_STENCIL_TEST);
  for (OutlineEffect* o : outlines) {
    const std::vector<MeshRenderer*> rs = o->gameObject()->GetComponentsInChildren<MeshRenderer>();
    const std::vector<SkinnedMeshRenderer*> ss = o->gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>();
    glClear(GL_STENCIL_BUFFER_BIT);
    // Mark the object's silhouette, then draw a grown copy only outside it.
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    const Color c = o->outlineColor;
    for (MeshRenderer* r : rs)
      if (r->isVisible() && cam.cullingMask.Contains(r->layer())) DrawMeshRenderer(*r, false, 0.f, &c);
    for (SkinnedMeshRenderer* r : ss)
      if (r->isVisible() && cam.cullingMask.Contains(r->layer())) DrawSkinned(*r, false, 0.f, &c);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glStencilFunc(GL_NOTEQUAL, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    for (MeshRenderer* r : rs) {
      if (!r->isVisible() || !cam.cullingMask.Contains(r->layer()) || !r->mesh) continue;
      const float size = std::max(1e-3f, glm::length(r->mesh->bounds().size() * r->transform()->lossyScale()));
      DrawMeshRenderer(*r, false, 2.f * o->outlineWidth / size, &c);
    }
    for (SkinnedMeshRenderer* r : ss) {
      if (!r->isVisible() || !cam.cullingMask.Contains(r->layer()) || !r->sharedMesh) continue;
      const float size = std::max(1e-3f, glm::length(r->sharedMesh->bounds().size()));
      DrawSkinned(*r, false, 2.f * o->outlineWidth / size, &c);
    }
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_STENCIL_TEST);
}

namespace {
void AddQuad(std::vector<Vertex>& v, std::vector<uint32_t>& idx, const Vec3 corners[4], const Vec2 uvs[4],
             const Vec4& color) {
  const uint32_t base = uint32_t(v.size());
  for (int i = 0; i < 4; ++i) v.push_back({corners[i], Vector3::back, color, uvs[i]});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
}

// A filled polygon (already triangulated) and/or its outline band, in the XY plane.
void AddShape(std::vector<Vertex>& v, std::vector<uint32_t>& idx, const std::vector<Vec2>& pts, bool filled,
              const Color& fill, float outlineWidth, const Color& outline) {
  if (pts.size() < 3) return;
  if (filled) {
    const std::vector<int> tris = TriangulatePolygon(pts);
    const uint32_t base = uint32_t(v.size());
    for (const Vec2& p : pts) v.push_back({Vec3(p, 0.f), Vector3::back, fill.ToVec4(), Vec2(0.f)});
    for (int t : tris) idx.push_back(base + uint32_t(t));
  }
  if (outlineWidth > 0.f) {
    // Signed area tells which side is inside, so the band always grows inwards.
    float area = 0.f;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    const float side = area >= 0.f ? 1.f : -1.f;
    const uint32_t base = uint32_t(v.size());
    for (size_t i = 0; i < n; ++i) {
      const Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
      auto normalOf = [&](Vec2 a, Vec2 b) {
        const Vec2 d = b - a;
        const float len = glm::length(d);
        return len > 0.f ? Vec2(-d.y, d.x) / len * side : Vec2(0.f);
      };
      Vec2 nrm = normalOf(prev, cur) + normalOf(cur, next);
      const float len = glm::length(nrm);
      nrm = len > 1e-6f ? nrm / len : Vec2(0.f);
      // Miter, limited so sharp tips do not shoot out.
      const float cosHalf = std::max(0.3f, glm::dot(nrm, normalOf(cur, next)));
      const Vec2 inner = cur + nrm * (outlineWidth / cosHalf);
      v.push_back({Vec3(cur, -0.0005f), Vector3::back, outline.ToVec4(), Vec2(0.f)});
      v.push_back({Vec3(inner, -0.0005f), Vector3::back, outline.ToVec4(), Vec2(0.f)});
    }
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t a = base + 2 * i, b = base + 2 * ((i + 1) % uint32_t(n));
      for (uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) idx.push_back(k);
    }
  }
}
}  // namespace

void RenderSystem::Impl::DrawTextQuads(const TextLabel& label, const Mat4& model) {
  std::vector<Font::GlyphQuad> quads;
  Font::Layout(label.text, label.DrawnFontSize(), label.alignment, quads);
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  auto addGlyphs = [&](Vec2 offset, const Vec4& col) {
    for (const Font::GlyphQuad& q : quads) {
      const Vec2 lo = q.min + offset, hi = q.max + offset;
      const Vec3 corners[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
      const Vec2 uvs[4] = {{q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMin.x, q.uvMax.y}};
      AddQuad(v, idx, corners, uvs, col);
    }
  };
  // The rim: the letters in the outline colour, shifted eight ways, under the text.
  if (label.outlineColor.a > 0.f && label.outlineWidth > 0.f) {
    const float w = label.outlineWidth * label.DrawnFontSize();
    const Vec4 rim = label.outlineColor.ToVec4();
    for (int k = 0; k < 8; ++k) {
      const float a = float(k) * Mathf::PI * 0.25f;
      addGlyphs(Vec2(std::cos(a), std::sin(a)) * w, rim);
    }
  }
  addGlyphs(Vec2(0.f), label.color.ToVec4());
  static Ref<Material> textMaterial;
  if (!textMaterial) textMaterial = Material::Create("Text", Color::White());
  BindMaterial(textMaterial.get(), false);
  DrawDynamic(v, idx, model);
}

void RenderSystem::Impl::DrawBlended(const Camera& cam) {
  std::vector<BlendedItem> items;
  const LayerMask mask = cam.cullingMask;
  auto dist = [&](const Vec3& p) { return glm::distance(p, cameraPos); };
  const Quat camRot = cameraRot;

  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
    if (!mask.Contains(r->layer()) || !r->mesh) continue;
    bool any = false;
    for (auto& m : r->materials) any |= m && m->IsBlended();
    if (!any) continue;
    items.push_back({0, dist(r->transform()->position()), [this, r] {
                       const Mesh* mesh = r->mesh.get();
                       GpuMesh* g = Upload(mesh);
                       if (!g) return;
                       for (int s = 0; s < mesh->subMeshCount(); ++s) {
                         const Material* m = r->materials[size_t(std::min<int>(s, int(r->materials.size()) - 1))].get();
                         if (!m || !m->IsBlended()) continue;
                         BindMaterial(m, false);
                         DrawMeshRange(*g, mesh->GetSubMesh(s), r->transform()->localToWorldMatrix());
                       }
                     }});
  }
  for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>()) {
    if (!mask.Contains(r->layer())) continue;
    items.push_back({r->sortingOrder, dist(r->transform()->position()), [this, r] {
                       const Sprite* sp = r->sprite.get();
                       const Vec2 size = sp ? sp->worldSize() : Vec2(1.f);
                       const Vec2 pivot = sp ? sp->pivot : Vec2(0.5f);
                       Vec4 uv = sp ? sp->uvRect() : Vec4(0, 0, 1, 1);
                       if (r->flipX) std::swap(uv.x, uv.z);
                       if (r->flipY) std::swap(uv.y, uv.w);
                       const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
                       const Vec3 corners[4] = {{x0, y0, 0}, {x0 + size.x, y0, 0}, {x0 + size.x, y0 + size.y, 0}, {x0, y0 + size.y, 0}};
                       const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
                       std::vector<Vertex> v;
                       std::vector<uint32_t> idx;
                       AddQuad(v, idx, corners, uvs, r->color.ToVec4());
                       Material* m = r->sharedMaterial();
                       if (!m) {
                         static Ref<Material> spriteMaterial;
                         if (!spriteMaterial) spriteMaterial = Material::Create("Sprite", Color::White());
                         m = spriteMaterial.get();
                       }
                       // The sprite's picture wins over the material's texture.
                       const Texture* tex = sp ? sp->texture.get() : nullptr;
                       BindMaterial(m, false, nullptr, tex);
                       DrawDynamic(v, idx, r->transform()->localToWorldMatrix());
                     }});
  }
  for (TextLabel* t : FindObjectsOfType<TextLabel>()) {
    if (t->screenSpace || !mask.Contains(t->gameObject()->layer) || t->text.empty()) continue;
    items.push_back({t->sortingOrder, dist(t->transform()->position()),
                     [this, t] { DrawTextQuads(*t, t->transform()->localToWorldMatrix()); }});
  }
  static Ref<Material> shapeMaterial;
  if (!shapeMaterial) {
    Material* m = Material::Create("Unlit", Color::White());
    m->transparent = true;
    m->fog = false;
    shapeMaterial = m;
  }
  // The highest curtain of this camera: blended things sorted below it are not drawn.
  int curtain = std::numeric_limits<int>::min();
  for (ShapeQuad* s : FindObjectsOfType<ShapeQuad>()) {
    if (!mask.Contains(s->gameObject()->layer)) continue;
    if (s->hidesBelow) curtain = std::max(curtain, s->sortingOrder);
    items.push_back({s->sortingOrder, dist(s->transform()->position()), [this, s] {
                       std::vector<Vertex> v;
                       std::vector<uint32_t> idx;
                       AddShape(v, idx, s->Outline(), s->filled, s->color, s->outlineWidth, s->outlineColor);
                       BindMaterial(shapeMaterial.get(), false);
                       DrawDynamic(v, idx, s->transform()->localToWorldMatrix());
                     }});
  }
  for (ShapePolygon* s : FindObjectsOfType<ShapePolygon>()) {
    if (!mask.Contains(s->gameObject()->layer)) continue;
    items.push_back({s->sortingOrder, dist(s->transform()->position()), [this, s] {
                       std::vector<Vertex> v;
                       std::vector<uint32_t> idx;
                       AddShape(v, idx, s->points, s->filled, s->color, s->outlineWidth, s->outlineColor);
                       BindMaterial(shapeMaterial.get(), false);
                       DrawDynamic(v, idx, s->transform()->localToWorldMatrix());
                     }});
  }
  for (TrailRenderer* t : FindObjectsOfType<TrailRenderer>()) {
    if (!mask.Contains(t->layer()) || t->points().empty()) continue;
    items.push_back({0, dist(t->transform()->position()), [this, t] {
                       const double now = Time::time();
                       std::vector<TrailRenderer::Point> pts = t->points();
                       // The head follows the object while emitting.
                       if (t->emitting && glm::distance(pts.back().position, t->transform()->position()) > 1e-5f)
                         pts.push_back({t->transform()->position(), now});
                       if (pts.size() < 2) return;
                       std::vector<Vertex> v;
                       std::vector<uint32_t> idx;
                       for (size_t i = 0; i < pts.size(); ++i) {
                         const Vec3 p = pts[i].position;
                         const Vec3 along = i + 1 < pts.size() ? pts[i + 1].position - p : p - pts[i - 1].position;
                         Vec3 side = glm::cross(along, cameraPos - p);
                         const float len = glm::length(side);
                         side = len > 1e-6f ? side / len : Vector3::up;
                         const float age = float(now - pts[i].birth);
                         const float w = t->WidthAt(age) * 0.5f;
                         const Vec4 c = t->ColorAt(age).ToVec4();
                         const float u = float(i) / float(pts.size() - 1);
                         v.push_back({p - side * w, Vector3::up, c, {u, 0.f}});
                         v.push_back({p + side * w, Vector3::up, c, {u, 1.f}});
                         if (i + 1 < pts.size()) {
                           const uint32_t a = uint32_t(2 * i);
                           for (uint32_t k : {a, a + 2, a + 1, a + 1, a + 2, a + 3}) idx.push_back(k);
                         }
                       }
                       Material* m = t->sharedMaterial();
                       if (!m) {
                         static Ref<Material> trailMaterial;
                         if (!trailMaterial) trailMaterial = Material::Create("Trail", Color::White());
                         m = trailMaterial.get();
                       }
                       BindMaterial(m, false);
                       DrawDynamic(v, idx, Mat4(1.f));
                     }});
  }
  for (ParticleEmitter* e : FindObjectsOfType<ParticleEmitter>()) {
    if (!mask.Contains(e->layer()) || e->particles().empty()) continue;
    items.push_back({e->sortingOrder, dist(e->transform()->position()), [this, e, camRot] {
                       static Ref<Mesh> quad;
                       if (!quad) quad = Mesh::CreateQuad();
                       const glm::mat4 rot = glm::mat4_cast(camRot);
                       std::vector<InstanceData> inst;
                       inst.reserve(e->particles().size());
                       for (const ParticleEmitter::Particle& p : e->particles()) {
                         const float s = e->SizeAt(p);
                         Mat4 m = glm::translate(Mat4(1.f), p.position) * rot * glm::scale(Mat4(1.f), Vec3(s));
                         inst.push_back({m, e->ColorAt(p).ToVec4()});
                       }
                       Material* m = e->sharedMaterial();
                       if (!m) {
                         static Ref<Material> particleMaterial;
                         if (!particleMaterial) particleMaterial = Material::Create("Particle", Color::White());
                         m = particleMaterial.get();
                       }
                       BindMaterial(m, true);
                       DrawBatch(quad.get(), inst.data(), inst.size());
                     }});
  }
  if (mask.Contains(0)) {
    for (const InstancedBatch& b : batches) {
      if (!b.material || !b.material->IsBlended()) continue;
      items.push_back({0, 0.f, [this, &b] {
                         BindBatchMaterial(b);
                         DrawBatch(b.mesh, b.instances.data(), b.instances.size());
                       }});
    }
  }
  if (items.empty()) return;
  std::stable_sort(items.begin(), items.end(), [](const BlendedItem& a, const BlendedItem& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const BlendedItem& it : items)
    if (it.order >= curtain) it.draw();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void RenderSystem::Impl::DrawScreenText() {
  std::vector<TextLabel*> labels;
  for (TextLabel* t : FindObjectsOfType<TextLabel>())
    if (t->screenSpace && !t->text.empty()) labels.push_back(t);
  if (labels.empty()) return;
  std::stable_sort(labels.begin(), labels.end(),
                   [](const TextLabel* a, const TextLabel* b) { return a->sortingOrder < b->sortingOrder; });
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  BeginPass(glm::ortho(0.f, float(width), 0.f, float(height), -1.f, 1.f));
  for (TextLabel* t : labels) {
    const Vec3 p = t->transform()->position();
    const Mat4 model = glm::translate(Mat4(1.f), Vec3(p.x, p.y, 0.f));
    DrawTextQuads(*t, model);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// ============================================================================
// RenderSystem
// ============================================================================

RenderSystem::RenderSystem() : _impl(std::make_unique<Impl>()) { _impl->stats = &_stats; }

RenderSystem::~RenderSystem() { Shutdown(); }

bool RenderSystem::InitHeadless(int width, int height, std::string* error) {
  Shutdown();
  std::string why;
  if (!_impl->context.CreateHeadless(why) || !_impl->Init(width, height, true, why)) {
    Log::Error("Renderer: " + why);
    if (error) *error = why;
    _impl->Release();
    _impl->context.Destroy();
    return false;
  }
  Screen::SetSize(width, height);
  return true;
}

bool RenderSystem::InitWithCurrentContext(int width, int height, std::string* error) {
  Shutdown();
  std::string why;
  if (!_impl->context.AdoptCurrent(why) || !_impl->Init(width, height, false, why)) {
    Log::Error("Renderer: " + why);
    if (error) *error = why;
    _impl->Release();
    return false;
  }
  Screen::SetSize(width, height);
  return true;
}

void RenderSystem::Shutdown() {
  if (!_impl) return;
  _impl->Release();
  _impl->context.Destroy();
  _impl->batches.clear();
}

bool RenderSystem::hasDevice() const { return _impl->ready; }
void RenderSystem::OnSceneUnloaded() { _impl->ReleaseFreed(); }
size_t RenderSystem::gpuResourceCount() const { return _impl->meshes.size() + _impl->textures.size(); }
int RenderSystem::width() const { return _impl->width; }
int RenderSystem::height() const { return _impl->height; }

void RenderSystem::SetSkyDrawnFirst(bool on) { _impl->skyFirst = on; }

void RenderSystem::Resize(int width, int height) {
  if (_impl->ready) _impl->MakeTarget(width, height);
  Screen::SetSize(width, height);
}

std::string RenderSystem::deviceDescription() const {
  if (!_impl->ready) return "";
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string("OpenGL ") + (v ? v : "?") + " on " + (r ? r : "?");
}

void RenderSystem::DrawInstanced(const Mesh* mesh, const Material* material, const Mat4* matrices,
                                 const Color* colors, size_t count) {
  if (!mesh || !matrices || count == 0) return;
  InstancedBatch* batch = nullptr;
  for (InstancedBatch& b : _impl->batches)
    if (b.mesh == mesh && b.material == material) batch = &b;
  if (!batch) {
    _impl->batches.push_back(NewBatch(mesh, material));
    batch = &_impl->batches.back();
  }
  batch->instances.reserve(batch->instances.size() + count);
  for (size_t i = 0; i < count; ++i) batch->instances.push_back({matrices[i], colors ? colors[i].ToVec4() : Vec4(1.f)});
}

void RenderSystem::DrawInstancedByMaterial(const Mesh* mesh, std::span<Material* const> materials,
                                           std::span<const Mat4> matrices, std::span<const int> materialIds,
                                           std::span<const uint8_t> alive) {
  if (!mesh || materials.empty() || matrices.empty()) return;
  // Find (or start) each material's batch once, then sort the voxels into them.
  std::vector<size_t> batchOf(materials.size());
  for (size_t k = 0; k < materials.size(); ++k) {
    size_t found = _impl->batches.size();
    for (size_t b = 0; b < _impl->batches.size(); ++b)
      if (_impl->batches[b].mesh == mesh && _impl->batches[b].material == materials[k]) found = b;
    if (found == _impl->batches.size()) _impl->batches.push_back(NewBatch(mesh, materials[k]));
    batchOf[k] = found;
  }
  for (size_t i = 0; i < matrices.size(); ++i) {
    if (i < alive.size() && !alive[i]) continue;
    const int id = i < materialIds.size() ? materialIds[i] : 0;
    const size_t k = id >= 0 && size_t(id) < materials.size() ? size_t(id) : 0;
    _impl->batches[batchOf[k]].instances.push_back({matrices[i], Vec4(1.f)});
  }
  // Materials no voxel used leave an empty batch, which draws nothing.
}

void RenderSystem::Render() {
  Impl& im = *_impl;
  _stats = {};
  if (!im.ready || !_drawing) {
    im.batches.clear();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  // This thread's CPU time too: the frame report takes the render phase's own work out
  // of the simulation's (a threaded driver's wait is no work of this thread).
  auto cpuNow = [] {
    timespec t{};
    return clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0 ? double(t.tv_sec) + double(t.tv_nsec) * 1e-9 : -1.0;
  };
  const double cpuStart = cpuNow();
  _counted = _countFragments && GLApi::kCountsFragments;
  if (_counted) {
    im.queriesUsed = 0;
    im.fragmentsOutsideQueries = 0.0;
    im.BeginCounting();
    im.counting = true;
  }
  DrawFrame();
  if (_counted) glEndQuery(GLApi::kFragmentsPassed);
  im.counting = false;
  _stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuEnd = cpuNow();
  if (cpuStart >= 0.0 && cpuEnd >= 0.0) _stats.cpuSeconds = cpuEnd - cpuStart;
}

void RenderSystem::DrawFrame() {
  Impl& im = *_impl;
  if (!im.defaultMaterial) im.defaultMaterial = Material::Create("Lit", Color::White());
  // A frame draws what the engine holds now; a batch whose mesh is gone is dropped.
  std::erase_if(im.batches, [](const InstancedBatch& b) { return !ObjectRegistry::IsAlive(b.meshHandle); });
  for (InstancedBatch& b : im.batches)
    if (b.material && !ObjectRegistry::IsAlive(b.materialHandle)) b.material = nullptr;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // our world is left-handed; meshes are drawn from both sides
  glDisable(GL_BLEND);

  const std::vector<Camera*> cams = Camera::allCameras();
  Light* light = Light::main();
  im.shadowsOn = false;
  ++im.frameNumber;
  if (light && light->shadows && !cams.empty()) {
    im.ShadowPass(*light, Camera::main(), cams);
    // With nothing drawn into the map nothing is shadowed: pixels skip it altogether.
    im.shadowsOn = im.shadowRect.x < im.shadowRect.z && im.shadowRect.y < im.shadowRect.w;
  }

  const GLuint target = im.ownTarget ? im.fbo : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, im.width, im.height);
  glDisable(GL_SCISSOR_TEST);
  if (cams.empty()) {
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

  // What every draw of every camera shares.
  im.lightDir = light ? glm::normalize(light->direction()) : Vec3(0.f, -1.f, 0.f);
  const Color lc = light ? light->color : Color::Black();
  const float li = light ? light->intensity : 0.f;
  im.lightColor = Vec3(lc.r, lc.g, lc.b) * li;
  const Color& amb = RenderSettings::ambientLight;
  im.ambient = {amb.r, amb.g, amb.b};
  const Color below = RenderSettings::AmbientBelow();
  im.ambientBelow = {below.r, below.g, below.b};
  const Color& fc = RenderSettings::fogColor;
  im.fogColor = {fc.r, fc.g, fc.b};
  {
    const float start = RenderSettings::fogStartDistance;
    const float scale = 1.f / std::max(RenderSettings::fogEndDistance - start, 1e-4f);
    im.fogRange = {scale, -start * scale};
  }
  im.shadowStrength = light ? Mathf::Clamp01(light->shadowStrength) : 0.f;
  for (Camera* cam : cams) {
    const Vec4 r = cam->pixelRect();
    if (r.z < 1.f || r.w < 1.f) continue;
    _stats.cameras++;
    // Pixel rects follow Screen's size; scale them onto the target in case they differ.
    const float sx = float(im.width) / float(std::max(1, Screen::width()));
    const float sy = float(im.height) / float(std::max(1, Screen::height()));
    const GLint vx = GLint(r.x * sx), vy = GLint(r.y * sy);
    const GLsizei vw = GLsizei(r.z * sx), vh = GLsizei(r.w * sy);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    im.viewport[0] = vx;
    im.viewport[1] = vy;
    im.viewport[2] = vw;
    im.viewport[3] = vh;
    im.BeginPass(cam->projectionMatrix() * cam->renderViewMatrix());
    ViewVolume::ClipPlanes(im.viewProj, im.frustum);
    im.cameraPos = cam->transform()->position();
    im.cameraRot = cam->transform()->rotation();
    im.SetFogSplit(*cam);
    const bool skyFirst = im.DrawsSkyFirst(*cam);
    if (skyFirst) im.DrawSkyFirst(*cam);
    switch (cam->clearFlags) {
      case CameraClearFlags::Skybox:
        // The sky is drawn first, or after the opaque things where they left the far
        // depth: either way its pixels need no clear.
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
      case CameraClearFlags::SolidColor: {
        const Color& b = cam->backgroundColor;
        glClearColor(b.r, b.g, b.b, b.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
      }
      case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
      case CameraClearFlags::Nothing: break;
    }
    // Counting goes on after the clear, which puts the target back in place: a query
    // begun among the sky's rectangles would be one more command in each of their
    // tiles, which llvmpipe's fast path cannot take.
    if (skyFirst && im.counting) im.BeginCounting();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, im.shadowTex);
    glActiveTexture(GL_TEXTURE0);

    im.DrawOpaque(*cam, false);
    if (cam->clearFlags == CameraClearFlags::Skybox && !skyFirst) im.DrawSky(*cam);
    im.DrawOutlines(*cam);
    im.DrawBlended(*cam);
  }
  glDisable(GL_SCISSOR_TEST);
  im.DrawScreenText();
  glBindVertexArray(0);
  im.batches.clear();
  im.ReleaseUnskinned();
}

// ============================================================================
// [SECTION] Read-back and screenshots
// ============================================================================

void RenderSystem::WaitForDrawing() {
  if (_impl->ready) glFinish();
}

double RenderSystem::overdraw() const {
  const Impl& im = *_impl;
  if (!im.ready || !_counted || im.queriesUsed == 0 || im.width <= 0 || im.height <= 0) return -1.0;
  double fragments = im.fragmentsOutsideQueries;
  for (size_t i = 0; i < im.queriesUsed; ++i) {
    GLuint n = 0;
    glGetQueryObjectuiv(im.fragmentQueries[i], GL_QUERY_RESULT, &n);
    fragments += double(n);
  }
  return double(fragments) / (double(im.width) * double(im.height));
}

std::vector<uint8_t> RenderSystem::ReadPixels() const {
  const Impl& im = *_impl;
  if (!im.ready) return {};
  std::vector<uint8_t> out(size_t(im.width) * size_t(im.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, im.ownTarget ? im.fbo : 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, im.width, im.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

Color RenderSystem::ReadPixel(int x, int y) const {
  const Impl& im = *_impl;
  if (!im.ready || x < 0 || y < 0 || x >= im.width || y >= im.height) return Color::Clear();
  uint8_t px[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, im.ownTarget ? im.fbo : 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
}

bool RenderSystem::Screenshot(const std::string& path) const {
  if (!_impl->ready) {
    Log::Error("Screenshot " + path + ": no graphics device, nothing was rendered");
    return false;
  }
  const std::vector<uint8_t> px = ReadPixels();
  std::string error;
  if (!Image::WritePng(path, _impl->width, _impl->height, px, error)) {
    Log::Error("Screenshot " + path + ": " + error);
    return false;
  }
  return true;
}
