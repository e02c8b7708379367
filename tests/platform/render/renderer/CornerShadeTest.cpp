// The soft shade baked into box-built meshes: which face corners darken, and how much.
#include <gtest/gtest.h>

#include "platform/render/CornerShade.h"

namespace {
// A 4 x 1 x 4 base with three 1-voxel boxes on it (cells (1,0), (0,1) and (2,2) in x, z:
// the first two close a corner between them), and the base's top face as one quad a
// voxel plus the front face of the box at (2,2), each quad with its own four vertices,
// as the builders make them.
struct Fixture {
  std::vector<Vec3> vertices, normals;
  std::vector<int> indices;
  std::vector<Color> colors;
  std::vector<MeshBounds> solids{{{0, 0, 0}, {4, 1, 4}}, {{1, 1, 0}, {2, 2, 1}}, {{0, 1, 1}, {1, 2, 2}}, {{2, 1, 2}, {3, 2, 3}}};
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n) {
    const int base = int(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    normals.insert(normals.end(), 4, n);
    colors.insert(colors.end(), 4, Color(0.5f, 1.f, 0.8f, 1.f));
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
  }
  Fixture() {
    for (int z = 0; z < 4; ++z)
      for (int x = 0; x < 4; ++x) {
        const float fx = float(x), fz = float(z);
        Quad({fx, 1, fz}, {fx + 1, 1, fz}, {fx + 1, 1, fz + 1}, {fx, 1, fz + 1}, {0, 1, 0});
      }
    Quad({2, 1, 2}, {3, 1, 2}, {3, 2, 2}, {2, 2, 2}, {0, 0, -1});  // the front of the box at (2,2)
  }
  // The brightness left at the vertex at `p` of quad `quad` (its colour's green: it started at 1).
  float At(int quad, const Vec3& p) const {
    for (int k = 0; k < 4; ++k)
      if (glm::distance(vertices[size_t(quad * 4 + k)], p) < 1e-5f) return colors[size_t(quad * 4 + k)].g;
    ADD_FAILURE() << "no such vertex";
    return -1.f;
  }
};

TEST(CornerShade, InnerCornersDarkenAndOpenOnesDoNot) {
  Fixture f;
  CornerShade::Bake(f.vertices, f.normals, f.indices, f.solids, 1.f, f.colors);
  struct Case {
    const char* what;
    int quad;
    Vec3 vertex;
    int solidCells;
  } cases[] = {
      {"the base's open outer corner", 3, {4, 1, 0}, 0},
      {"the corner the two boxes close, though the cell across is open", 5, {1, 1, 1}, 3},
      {"a base corner with a box across it only", 5, {2, 1, 2}, 1},
      {"a base corner beside one box", 6, {2, 1, 2}, 1},
      {"the foot of a box's front, on the base", 16, {2, 1, 2}, 2},
      {"the top of that front: open above", 16, {2, 2, 2}, 0},
      {"a base corner far from the boxes", 15, {4, 1, 4}, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(f.At(c.quad, c.vertex), CornerShade::Factor(c.solidCells)) << c.what;
  // The colour keeps its hue: every channel takes the same share; alpha stays.
  const Color& dark = f.colors[size_t(5 * 4 + 0)];
  EXPECT_FLOAT_EQ(dark.r / dark.g, 0.5f);
  EXPECT_FLOAT_EQ(dark.a, 1.f);
  EXPECT_LT(CornerShade::Factor(3), CornerShade::Factor(2));
  EXPECT_LT(CornerShade::Factor(2), CornerShade::Factor(1));
  EXPECT_LT(CornerShade::Factor(1), CornerShade::Factor(0));
}

TEST(CornerShade, ABoxAloneStaysAsItWas) {
  Fixture f;
  const std::vector<Color> before = f.colors;
  const MeshBounds base[] = {f.solids[0]};
  CornerShade::Bake(f.vertices, f.normals, f.indices, base, 1.f, f.colors);
  for (size_t i = 0; i < 16 * 4; ++i) EXPECT_EQ(f.colors[i], before[i]) << "vertex " << i;
}
}  // namespace
