/*
 * Once a frame, after the regular updates, the gun is asked for its missile and scope, the colour
 * found there is turned into a symbol, and the mark on each object is brought up to date. Both
 * marking functions work alike: they reuse a mark the object already carries, and otherwise
 * measure the mesh and attach one. Only the gun reference is remembered, so a changed colour needs
 * no notification.
 */
#include "aiming/LoadedColorSymbol.h"

#include <algorithm>

#include "aiming/PlayerGun.h"
#include "characters/ColorSymbolMark.h"
#include "characters/VoxelColor.h"
#include "flow/Index.h"
#include "platform/render/MeshRenderer.h"
#include "projectiles/Bullet.h"

namespace {
bool SameColor(const Color& a, const Color& b) {
  // A squared distance below 1e-10 means the colours lie within 0.00001 of each other; one step of
  // 1/255 in a single channel already counts as different.
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// The box around the missile's body in the missile's own space: its "Regular" model
// (the look of a coloured missile), or the first model found.
bool ModelBox(Bullet* bullet, Vec3& center, Vec3& size) {
  GameObject* root = bullet->gameObject();
  MeshRenderer* model = nullptr;
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
    // A symbol mesh under the same root must not be measured as the body.
    if (r->gameObject()->name == ColorSymbolMark::kObjectName || !r->mesh) continue;
    if (!model || r->gameObject()->name == "Regular") model = r;
    if (r->gameObject()->name == "Regular") break;
  }
  if (!model) return false;
  const MeshBounds b = model->mesh->bounds();
  const Mat4 toRoot = root->transform()->worldToLocalMatrix() * model->transform()->localToWorldMatrix();
  Vec3 lo(1e9f), hi(-1e9f);
  // Each bit of i picks min or max on one axis, so i = 5 is max x, min y, max z. All eight corners
  // are needed, since after a rotation any of them can be the outermost.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    const Vec3 p = Vec3(toRoot * Vec4(corner, 1.f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  center = (lo + hi) * 0.5f;
  size = hi - lo;
  return true;
}
}  // namespace

ColorSymbol LoadedColorSymbol::SymbolOf(const Color& c) {
  if (SameColor(c, Color(0.f, 0.f, 0.f, 0.f))) return ColorSymbol::None;  // no colour chosen yet
  if (const Index* index = Index::instance(); index && SameColor(c, index->rainbowColorCode))
    return index->rainbowSymbol;
  return VoxelColor::SymbolFor(c);
}

void LoadedColorSymbol::MarkMissile(Bullet* bullet) {
  if (!bullet) return;
  const ColorSymbol s = SymbolOf(bullet->color);
  if (ColorSymbolMark* mark = ColorSymbolMark::Find(bullet->gameObject())) {
    mark->SetSymbol(s);
    return;
  }
  Vec3 center, size;
  if (!ModelBox(bullet, center, size)) return;
  ColorSymbolMark::Attach(bullet->gameObject(), s, center, size, ColorSymbolMark::Sides | ColorSymbolMark::Top);
}

void LoadedColorSymbol::Start() { _gun = GetComponent<PlayerGun>(); }

void LoadedColorSymbol::MarkScope(PlayerGun* gun) {
  MeshRenderer* scope = gun->ScopeRenderer();
  if (!scope || !scope->mesh) return;
  // The scope wears the loaded colour once a reload is done, and is black otherwise.
  Bullet* b = gun->LoadedBullet();
  // The missile exists from the start of the reload, so its presence alone would show the symbol
  // too early.
  const ColorSymbol s = gun->HasBulletLoaded() && b && !b->IsShot() ? SymbolOf(b->color) : ColorSymbol::None;
  // An existing mark is set even to None, which clears the previous symbol; a new one is attached
  // only when there is something to show.
  if (ColorSymbolMark* mark = ColorSymbolMark::Find(scope->gameObject())) {
    mark->SetSymbol(s);
  } else if (s != ColorSymbol::None) {
    const MeshBounds box = scope->mesh->bounds();
    ColorSymbolMark::Attach(scope->gameObject(), s, box.center(), box.size(),
                            ColorSymbolMark::Sides | ColorSymbolMark::Top);
  }
}

void LoadedColorSymbol::LateUpdate() {
  if (!_gun) _gun = GetComponent<PlayerGun>();
  PlayerGun* gun = _gun.get();
  if (!gun) return;
  if (Bullet* b = gun->LoadedBullet(); b && !b->IsShot()) MarkMissile(b);
  MarkScope(gun);
}
