/*
 * Builds one mesh holding a rim shape and a fill shape for each chosen face of a box, and switches
 * its renderer on or off. Attach, Start, Update and SetSymbol all lead to Rebuild, which makes the
 * geometry, and then to ShowNow, which decides visibility. The symbol last built and a dirty flag
 * tell Update and SetSymbol whether the geometry is out of date. ShowNow needs the renderer that
 * Rebuild finds or creates, so Rebuild has to come first.
 */
#include "characters/ColorSymbolMark.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShapePolygon.h"

namespace {
const Color kRim{0.97f, 0.97f, 0.95f, 1.f};
const Color kFill{0.06f, 0.06f, 0.08f, 1.f};
// On a 1 x 1 face the fill is scaled by 0.7 and the rim by 0.7 * 1.3 = 0.91, which shows as a
// border around the fill.
constexpr float kRimScale = 1.3f;   // the rim: the shape grown about its centre
constexpr float kRimLift = 0.008f;  // world units outside the face, rim then fill
// Twice the rim's lift, so the two flat layers never share a plane and compete for the same depth.
constexpr float kFillLift = 0.016f;

// Right cross up equals normal in every row of the table below. A new row must keep this, or its
// symbol comes out mirrored and its triangles wind the other way.
struct FaceFrame {
  int face;
  Vec3 normal, right, up;
};
const FaceFrame kFaces[] = {
    {ColorSymbolMark::Front, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {ColorSymbolMark::Back, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    {ColorSymbolMark::Right, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {ColorSymbolMark::Left, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {ColorSymbolMark::Top, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
};

// The box's extent along an axis, whichever way the axis points: size (2, 3, 4) along (0, 0, -1)
// gives 4. Exact for axis-aligned unit vectors, which is what the face table holds.
float Along(const Vec3& size, const Vec3& axis) {
  return std::abs(axis.x) * size.x + std::abs(axis.y) * size.y + std::abs(axis.z) * size.z;
}

void AddShape(Mesh& m, const std::vector<Vec2>& outline, const std::vector<int>& tris, const Vec3& center,
              const Vec3& right, const Vec3& up, const Vec3& normal, float scale, const Color& color) {
  // Triangle indices count from the outline's own first point, so they are shifted past the
  // vertices already there: after a four-point shape, 0 1 2 becomes 4 5 6.
  const int base = int(m.vertices.size());
  for (const Vec2& p : outline) {
    m.vertices.push_back(center + right * (p.x * scale) + up * (p.y * scale));
    m.normals.push_back(normal);
    m.colors.push_back(color);
  }
  for (int i : tris) m.indices.push_back(base + i);
}
}  // namespace

void ColorSymbolMark::Fields(FieldVisitor& v) {
  Visit(v, "symbol", symbol);
  Visit(v, "boxCenter", boxCenter);
  Visit(v, "boxSize", boxSize);
  Visit(v, "faces", faces);
  Visit(v, "faceOnFront", faceOnFront);
}

float ColorSymbolMark::SymbolSize(float faceWidth, float faceHeight) {
  return 0.7f * std::min(faceWidth, faceHeight);
}

ColorSymbolMark* ColorSymbolMark::Find(const GameObject* owner) {
  if (!owner) return nullptr;
  for (Transform* child : owner->transform()->children())
    if (child->gameObject()->name == kObjectName)
      if (auto* mark = child->gameObject()->GetComponent<ColorSymbolMark>()) return mark;
  return nullptr;
}

// A second call on the same owner reuses its mark and overwrites the symbol, box and faces, so an
// owner does not collect marks. The layer is copied from the owner only when the child is made.
ColorSymbolMark* ColorSymbolMark::Attach(GameObject* owner, ColorSymbol s, const Vec3& center, const Vec3& size,
                                         int faceMask, bool faceOnFrontFace) {
  if (!owner) return nullptr;
  ColorSymbolMark* mark = Find(owner);
  if (!mark) {
    GameObject* g = GameObject::Create(kObjectName, owner->transform());
    g->layer = owner->layer;
    mark = g->AddComponent<ColorSymbolMark>();
  }
  mark->boxCenter = center;
  mark->boxSize = size;
  mark->faces = faceMask;
  mark->faceOnFront = faceOnFrontFace;
  mark->symbol = s;
  mark->_dirty = true;
  mark->Rebuild();
  mark->ShowNow();
  return mark;
}

void ColorSymbolMark::Start() {
  Rebuild();
  ShowNow();
}

void ColorSymbolMark::Update() {
  // Catches a symbol written straight to the field. Visibility is checked every frame because the
  // player's setting can change while the symbol stays the same.
  if (_dirty || _built != symbol) Rebuild();
  ShowNow();
}

void ColorSymbolMark::SetSymbol(ColorSymbol s) {
  // The dirty flag starts true, so a mark that was never built is built even when the symbol asked
  // for is the one it already has.
  if (s == symbol && !_dirty) return;
  symbol = s;
  Rebuild();
  ShowNow();
}

bool ColorSymbolMark::shown() const {
  const MeshRenderer* r = _renderer.get();
  return r && r->isVisible();
}

void ColorSymbolMark::ShowNow() {
  if (MeshRenderer* r = _renderer.get()) {
    const bool on = symbol != ColorSymbol::None && ColorSymbols::Enabled();
    if (r->enabled() != on) r->SetEnabled(on);
  }
}

void ColorSymbolMark::Rebuild() {
  _dirty = false;
  _built = symbol;
  MeshRenderer* r = _renderer.get();
  // A renderer already on the object is taken over with its material; only a newly added one gets
  // the white unlit material and has its shadows turned off.
  if (!r) r = gameObject()->GetComponent<MeshRenderer>();
  if (!r) {
    r = gameObject()->AddComponent<MeshRenderer>();
    r->castShadows = false;
    Material* m = Material::Create("Unlit", Color::White(), gameObject());
    r->SetMaterial(0, m);
  }
  _renderer = r;

  Mesh* mesh = r->mesh.get();
  if (!mesh) {
    mesh = Engine::Current().CreateAsset<Mesh>(gameObject());
    r->mesh = mesh;
  }
  mesh->vertices.clear();
  mesh->normals.clear();
  mesh->colors.clear();
  mesh->indices.clear();
  mesh->subMeshes.clear();

  const std::vector<Vec2> outline = ColorSymbols::Outline(symbol);
  const std::vector<int> tris = TriangulatePolygon(outline);
  // A symbol whose outline yields no triangles leaves the mesh empty, since the old geometry has
  // been cleared above.
  if (!tris.empty()) {
    for (const FaceFrame& f : kFaces) {
      if (!(faces & f.face)) continue;
      const float width = Along(boxSize, f.right), height = Along(boxSize, f.up);
      float size = SymbolSize(width, height);
      Vec3 at = boxCenter + f.normal * (0.5f * Along(boxSize, f.normal));
      if (faceOnFront && f.face == Front) {
        // Above the eyes: a smaller symbol high on the forehead.
        size = std::min(size, 0.25f * height);
        // On a front face 1 wide and 1 high the size falls from 0.7 to 0.25 and the centre moves
        // up by 0.36.
        at += f.up * (0.36f * height);
      }
      AddShape(*mesh, outline, tris, at + f.normal * kRimLift, f.right, f.up, f.normal, size * kRimScale, kRim);
      AddShape(*mesh, outline, tris, at + f.normal * kFillLift, f.right, f.up, f.normal, size, kFill);
    }
  }
  mesh->MarkChanged();
}
