#include "figures/PropBuilder.h"

#include <array>
#include <cstring>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/CornerShade.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace {
// Neighbouring blocks alternate between two shades, so the blocks read apart.
constexpr float kShade[2] = {1.f, 0.86f};
// A piece's collider is a little smaller than its block, so that the pieces of the
// broken look do not start pressed into each other.
constexpr float kPieceColliderScale = 0.96f;
// The layer aiming rays and missiles leave out (Physics::DefaultRaycastLayers).
constexpr int kIgnoreRaycastLayer = 2;
// How far the touch volume reaches past the body on each side, in units.
constexpr float kTouchMargin = 0.05f;

// The six faces of a block, in AppendBlock's order: +x, -x, +y, -y, +z, -z.
constexpr unsigned kAllFaces = 0x3f;

// A block's faces (those whose bit is set in `faces`, bit i for kNormals[i]).
void AppendBlock(PropMeshData& m, const Vec3& c, const Vec3& size, const Color& color, unsigned faces = kAllFaces) {
  static const Vec3 kNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3 h = size * 0.5f;
  for (int f = 0; f < 6; ++f) {
    if (!(faces & (1u << f))) continue;
    const Vec3& n = kNormals[f];
    // Two axes across the face with u x v = n, so the corners wind counter-clockwise
    // seen from outside.
    const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(0, 0, n.y) : Vec3(-n.z, 0, n.x);
    const Vec3 v = glm::cross(n, u);
    const Vec3 fc = c + n * h;
    const Vec3 du = u * h, dv = v * h;
    const int base = int(m.vertices.size());
    for (const Vec3& p : {fc - du - dv, fc + du - dv, fc + du + dv, fc - du + dv}) {
      m.vertices.push_back(p);
      m.normals.push_back(n);
      m.colors.push_back(color);
    }
    for (int k : {0, 1, 2, 0, 2, 3}) m.indices.push_back(base + k);
  }
}

Mesh* ToMesh(const PropMeshData& d) {
  Mesh* mesh = Engine::Current().CreateAsset<Mesh>();
  mesh->vertices = d.vertices;
  mesh->normals = d.normals;
  mesh->colors = d.colors;
  mesh->indices = d.indices;
  // Comes after all arrays are filled, so the change it announces is the complete one.
  mesh->MarkChanged();
  return mesh;
}

// Takes the raw bytes one by one, so their order counts. Values that compare equal but differ in
// bytes, such as 0 and -0, hash differently, which costs no more than a second prototype.
uint64_t Mix(uint64_t h, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
  return h;
}

std::map<uint64_t, Ref<GameObject>>& PrototypeCache() {
  static std::map<uint64_t, Ref<GameObject>> cache;
  return cache;
}

Color Shaded(const Color& c, float s) { return Color(c.r * s, c.g * s, c.b * s, c.a); }
}  // namespace

// Covers the description fields that Build turns into the prop. A new field that changes the
// result must be mixed in here, or GetPrototype returns a prototype built from the old value.
uint64_t PropBuilder::ContentHash(const PropDescription& desc) {
  uint64_t h = 1469598103934665603ull;
  const std::string name = desc.displayName.empty() ? desc.name : desc.displayName;
  // The + 1 takes in the closing zero byte, which marks where the text ends and the next field
  // begins.
  h = Mix(h, name.data(), name.size() + 1);
  h = Mix(h, &desc.voxelSize, sizeof desc.voxelSize);
  for (const PropBoxDesc& b : desc.boxes) {
    h = Mix(h, b.group.data(), b.group.size() + 1);
    h = Mix(h, &b.size, sizeof b.size);
    h = Mix(h, &b.offset, sizeof b.offset);
    h = Mix(h, &b.color, sizeof b.color);
    h = Mix(h, &b.pieces, sizeof b.pieces);
  }
  return h;
}

PropData PropBuilder::Build(const PropDescription& desc) {
  PropData d;
  d.name = desc.displayName.empty() ? desc.name : desc.displayName;
  if (d.name.empty()) d.name = "Prop";
  d.errors = desc.Validate();
  if (!d.errors.empty()) return d;
  const float vs = desc.voxelSize;
  bool first = true;
  auto grow = [&](const Vec3& c, const Vec3& size) {
    const Vec3 lo = c - size * 0.5f, hi = c + size * 0.5f;
    d.boundsMin = first ? lo : glm::min(d.boundsMin, lo);
    d.boundsMax = first ? hi : glm::max(d.boundsMax, hi);
    first = false;
  };
  Vec3 bodyMin{0.f}, bodyMax{0.f};
  bool firstBody = true;
  for (const PropBoxDesc& b : desc.boxes) {
    const Vec3 units = b.size * vs;
    grow(b.offset, units);
    if (b.group.empty()) {
      const Vec3 lo = b.offset - units * 0.5f, hi = b.offset + units * 0.5f;
      bodyMin = firstBody ? lo : glm::min(bodyMin, lo);
      bodyMax = firstBody ? hi : glm::max(bodyMax, hi);
      firstBody = false;
    }
    if (!b.group.empty()) {
      PropGroup* g = nullptr;
      for (PropGroup& e : d.groups)
        if (e.name == b.group) g = &e;
      if (!g) g = &d.groups.emplace_back(PropGroup{b.group, {}});
      AppendBlock(g->mesh, b.offset, units, b.color);
      continue;
    }
    d.colliders.push_back({b.offset, units});
    // Split the box's voxels as evenly as whole voxels allow: the first blocks along
    // an axis take the remainder.
    const int n[3] = {int(b.pieces.x), int(b.pieces.y), int(b.pieces.z)};
    const int v[3] = {int(b.size.x), int(b.size.y), int(b.size.z)};
    std::vector<int> cuts[3];
    for (int a = 0; a < 3; ++a) {
      int at = 0;
      cuts[a].push_back(0);
      for (int i = 0; i < n[a]; ++i) {
        at += v[a] / n[a] + (i < v[a] % n[a] ? 1 : 0);
        cuts[a].push_back(at);
      }
    }
    const Vec3 corner = b.offset - units * 0.5f;
    for (int z = 0; z < n[2]; ++z)
      for (int y = 0; y < n[1]; ++y)
        for (int x = 0; x < n[0]; ++x) {
          const Vec3 lo = corner + Vec3(cuts[0][x], cuts[1][y], cuts[2][z]) * vs;
          const Vec3 hi = corner + Vec3(cuts[0][x + 1], cuts[1][y + 1], cuts[2][z + 1]) * vs;
          PropPiece p{(lo + hi) * 0.5f, hi - lo, Shaded(b.color, kShade[(x + y + z) & 1])};
          // The whole prop shows only its box's outside: a face against the next
          // block of the same box is never seen (the pieces show apart only once
          // broken, as blocks of their own), so it is not drawn at all.
          const unsigned faces = (x + 1 < n[0] ? 0u : 1u) | (x > 0 ? 0u : 2u) | (y + 1 < n[1] ? 0u : 4u) |
                                 (y > 0 ? 0u : 8u) | (z + 1 < n[2] ? 0u : 16u) | (z > 0 ? 0u : 32u);
          AppendBlock(d.body, p.center, p.size, p.color, faces);
          d.pieces.push_back(p);
        }
  }
  d.touch = {(bodyMin + bodyMax) * 0.5f, bodyMax - bodyMin + Vec3(2.f * kTouchMargin)};
  // Where the boxes meet, the corners darken softly.
  std::vector<MeshBounds> solids;
  for (const PropBoxDesc& b : desc.boxes) solids.push_back({b.offset - b.size * vs * 0.5f, b.offset + b.size * vs * 0.5f});
  CornerShade::Bake(d.body.vertices, d.body.normals, d.body.indices, solids, vs, d.body.colors);
  for (PropGroup& g : d.groups) CornerShade::Bake(g.mesh.vertices, g.mesh.normals, g.mesh.indices, solids, vs, g.mesh.colors);
  return d;
}

GameObject* PropBuilder::GetPrototype(const PropDescription& desc) {
  const uint64_t key = ContentHash(desc);
  auto& cache = PrototypeCache();
  // An entry whose Ref has become empty counts as missing and is built again.
  if (auto it = cache.find(key); it != cache.end() && it->second) return it->second.get();
  const PropData d = Build(desc);
  if (!d.errors.empty()) {
    std::string msg = (desc.assetPath.empty() ? d.name : desc.assetPath) + ": cannot build the prop:";
    for (const std::string& e : d.errors) msg += "\n  " + e;
    Log::Error(msg);
    // Failures are not cached, so each further request validates and logs again.
    return nullptr;
  }
  GameObject* root = GameObject::CreatePrototype(d.name);
  for (const PropBox& b : d.colliders) {
    auto* c = root->AddComponent<BoxCollider>();
    c->center = b.center;
    c->size = b.size;
  }
  // The touch volume is an object of its own because the layer belongs to the object: on the root
  // it would hide the solid colliders from rays as well.
  GameObject* touchObject = GameObject::CreatePrototype(kPropTouchVolume, root->transform());
  touchObject->layer = kIgnoreRaycastLayer;
  auto* touch = touchObject->AddComponent<BoxCollider>();
  touch->center = d.touch.center;
  touch->size = d.touch.size;
  touch->isTrigger = true;
  // The colours are in the mesh vertices, so one white material serves the body and the groups.
  Material* white = Material::Create("Lit", Color::White());
  GameObject* normal = GameObject::CreatePrototype("NormalState", root->transform());
  auto* nr = normal->AddComponent<MeshRenderer>();
  nr->mesh = ToMesh(d.body);
  nr->materials = {white};

  GameObject* broken = GameObject::CreatePrototype("DestroyedState", root->transform());
  Mesh* cube = Mesh::CreateCube();
  // Pieces of exactly the same colour share a material; a box needs two at most, one for each
  // shade.
  std::map<std::array<float, 4>, Material*> byColor;
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    const PropPiece& p = d.pieces[i];
    GameObject* g = GameObject::CreatePrototype("Piece" + std::to_string(i), broken->transform());
    g->transform()->SetLocalPosition(p.center);
    // All pieces share one cube mesh and get their size from the scale. The collider size below is
    // relative to it: a piece 0.5 wide gets a collider 0.48 wide.
    g->transform()->SetLocalScale(p.size);
    Material*& m = byColor[{p.color.r, p.color.g, p.color.b, p.color.a}];
    if (!m) m = Material::Create("Lit", p.color);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = cube;
    r->materials = {m};
    g->AddComponent<BoxCollider>()->size = Vec3(kPieceColliderScale);
    g->AddComponent<Rigidbody>();
  }
  // Switches off the whole broken look, pieces and their bodies included, so a new prop shows its
  // normal state.
  broken->SetActive(false);

  for (const PropGroup& grp : d.groups) {
    // Groups hang on the root, not on NormalState, so switching that look off does not hide them.
    GameObject* g = GameObject::CreatePrototype(grp.name, root->transform());
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = ToMesh(grp.mesh);
    r->materials = {white};
  }
  cache[key] = root;
  return root;
}
