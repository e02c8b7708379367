#include "app/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include <unistd.h>

#include "app/AllTypes.h"
#include "app/PlaytestBot.h"
#include "app/Session.h"
#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "aiming/SniperOverlay.h"
#include "common/FloatVariable.h"
#include "common/IntVariable.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ShapeQuad.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/services/StatsOverlay.h"
#include "props/DangerUI.h"
#include "props/Throwable.h"
#include "screens/PauseScreen.h"
#include "screens/SecretButton.h"
#include "screens/UpgradeButton.h"
#include "screens/UpgradeManager.h"
#include "ui/Clickable.h"
#include "ui/ClickableWithFeedback.h"
#include "ui/InterfaceScale.h"
#include "ui/ScreenCover.h"

// ---------------------------------------------------------------------------------
// [SECTION] The matrix
// ---------------------------------------------------------------------------------

const std::vector<LayoutShape>& LayoutShapes() {
  // Phones count their short side as about 360 density-independent pixels; a 768 x
  // 1024 tablet and the desktop windows (1920 x 1080, 800 x 600) show them 1:1. The
  // landscape 1280 x 720 is taken as a 720p phone turned, the stricter reading.
  static const std::vector<LayoutShape> shapes = {
      {"720x1280", 720, 1280, 0, 0, 0, 0, 2.f},
      {"1080x2340", 1080, 2340, 0, 0, 0, 0, 3.f},
      {"720x1600", 720, 1600, 0, 0, 0, 0, 2.f},
      {"1440x3200", 1440, 3200, 0, 0, 0, 0, 4.f},
      {"1170x2532-notch", 1170, 2532, 0, 47, 0, 34, 3.25f},
      {"768x1024", 768, 1024, 0, 0, 0, 0, 1.f},
      {"1280x720", 1280, 720, 0, 0, 0, 0, 2.f},
      {"2340x1080-sides", 2340, 1080, 132, 0, 132, 0, 3.f},
      {"1920x1080", 1920, 1080, 0, 0, 0, 0, 1.f},
      {"800x600", 800, 600, 0, 0, 0, 0, 1.f},
  };
  return shapes;
}

const std::vector<std::string>& LayoutScreens() {
  static const std::vector<std::string> screens = {
      "title",   "title-drag",     "title-drag-loading", "title-upgrades", "title-bought", "play",        "play-stats", "aim",  "warning-left", "warning-right",
      "sniper",  "win",  "win-tutorial",            "fail-refill", "fail",       "pause", "pause-win",    "pause-fail",
      "pause-warning", "debug"};
  return screens;
}

std::string LayoutProblem::Line() const { return screen + " @ " + shape + ": " + element + ": " + rule; }

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr float kThumbDp = 44.f;
constexpr float kMinContrast = 4.5f;
constexpr int kSheetRowHeight = 200;
// A first sniper level and a level with villagers, props and the upgrade panel.
constexpr int kPlayLevel = 3;
constexpr int kSniperLevel = 5;

struct PixelRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
  bool Overlaps(const PixelRect& o, float slack) const {
    return x0 < o.x1 - slack && o.x0 < x1 - slack && y0 < o.y1 - slack && o.y0 < y1 - slack;
  }
};

// What the check looks at: a text or a button, where it landed in pixels.
struct Element {
  enum class Kind { Text, Button } kind = Kind::Text;
  GameObject* go = nullptr;
  std::string name;  // its path from the top object
  PixelRect rect;
  int sortingOrder = 0;
  bool statsOverlay = false;
};

std::string PathOf(const GameObject* go) {
  std::string p = go->name;
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

GameObject* TopOf(GameObject* go) {
  Transform* t = go->transform();
  while (t->parent()) t = t->parent();
  return t->gameObject();
}

bool IsAncestor(const GameObject* a, const GameObject* b) {
  for (const Transform* t = b->transform(); t; t = t->parent())
    if (t->gameObject() == a) return true;
  return false;
}

PixelRect Project(Camera& cam, const Transform* t, Vec2 min, Vec2 max) {
  PixelRect r{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec2 c : {min, Vec2(max.x, min.y), max, Vec2(min.x, max.y)}) {
    const Vec3 p = cam.WorldToScreenPoint(t->TransformPoint(Vec3(c, 0.f)));
    r.x0 = std::min(r.x0, p.x), r.y0 = std::min(r.y0, p.y);
    r.x1 = std::max(r.x1, p.x), r.y1 = std::max(r.y1, p.y);
  }
  return r;
}

int HighestSortingOrder(GameObject* go) {
  int best = 0;
  for (ShapeQuad* q : go->GetComponentsInChildren<ShapeQuad>())
    if (q->gameObject()->activeInHierarchy()) best = std::max(best, q->sortingOrder);
  for (SpriteRenderer* s : go->GetComponentsInChildren<SpriteRenderer>())
    if (s->gameObject()->activeInHierarchy()) best = std::max(best, s->sortingOrder);
  return best;
}

bool IsButton(GameObject* go) {
  auto on = [](Behaviour* b) { return b && b->isActiveAndEnabled(); };
  return on(go->GetComponent<Clickable>()) || on(go->GetComponent<ClickableWithFeedback>()) ||
         on(go->GetComponent<UpgradeButton>());
}

std::vector<Element> Gather(Camera& ui) {
  std::vector<Element> out;
  const Vec4 view{0.f, 0.f, float(Screen::width()), float(Screen::height())};
  for (TextLabel* t : FindObjectsOfType<TextLabel>()) {
    GameObject* go = t->gameObject();
    if (!t->isActiveAndEnabled() || t->color.a < 0.05f) continue;
    if (t->text.find_first_not_of(" \n") == std::string::npos) continue;
    Vec2 min, max;
    t->MeasureInk(min, max);
    Element e;
    e.kind = Element::Kind::Text;
    e.go = go;
    e.name = PathOf(go);
    e.sortingOrder = t->sortingOrder;
    if (t->screenSpace) {
      const Vec3 p = go->transform()->position();
      e.rect = {p.x + min.x, p.y + min.y, p.x + max.x, p.y + max.y};
      e.statsOverlay = go->name == "StatsOverlay";
    } else {
      if (!ui.cullingMask.Contains(go->layer)) continue;
      const Vec3 s = go->transform()->lossyScale();
      if (std::abs(s.x) < 0.05f || std::abs(s.y) < 0.05f) continue;  // shrunk away by its tween
      e.rect = Project(ui, go->transform(), min, max);
    }
    // Off the window altogether (a pop-up that left) is not laid out here.
    if (e.rect.x1 < view.x || e.rect.y1 < view.y || e.rect.x0 > view.z || e.rect.y0 > view.w) continue;
    out.push_back(e);
  }
  for (BoxCollider* c : FindObjectsOfType<BoxCollider>()) {
    GameObject* go = c->gameObject();
    if (!c->enabled() || !go->activeInHierarchy() || !ui.cullingMask.Contains(go->layer) || !IsButton(go)) continue;
    Element e;
    e.kind = Element::Kind::Button;
    e.go = go;
    e.name = PathOf(go);
    e.sortingOrder = HighestSortingOrder(go);
    const Vec2 half(c->size.x * 0.5f, c->size.y * 0.5f);
    e.rect = Project(ui, go->transform(), Vec2(c->center) - half, Vec2(c->center) + half);
    out.push_back(e);
  }
  return out;
}

// Screens that cover the window and take every press there (their backdrops). The
// game under a win, fail or pause screen is dimmed on purpose; a backdrop that hides
// what is under it (a curtain) leaves none of the interface there drawn at all.
struct Cover {
  GameObject* screen = nullptr;  // the covering screen's top object
  int sortingOrder = 0;
  bool hides = false;
};

std::vector<Cover> ModalCovers() {
  std::vector<Cover> out;
  for (ScreenCover* c : FindObjectsOfType<ScreenCover>()) {
    GameObject* go = c->gameObject();
    if (!go->activeInHierarchy() || !go->GetComponent<BoxCollider>()) continue;
    const ShapeQuad* q = go->GetComponent<ShapeQuad>();
    out.push_back({TopOf(go), q ? q->sortingOrder : std::numeric_limits<int>::max(),
                   !q || q->hidesBelow || q->color.a >= 0.99f});
  }
  return out;
}

// How an element stands to the covering screens: not under any, under one that hides
// it (not drawn), or seen dimmed through the backdrops of `over`.
struct Covering {
  bool covered = false;
  bool hidden = false;
  std::vector<GameObject*> over;
};

Covering CoveringOf(const Element& e, const std::vector<Cover>& covers) {
  Covering out;
  if (e.statsOverlay) return out;  // drawn over everything
  for (const Cover& c : covers) {
    if (IsAncestor(c.screen, e.go) || e.sortingOrder >= c.sortingOrder) continue;
    out.covered = true;
    out.hidden = out.hidden || c.hides;
    out.over.push_back(c.screen);
  }
  return out;
}

// The layerings a screen means: a label on its button (or anything inside a button),
// and the statistics overlay over other text.
bool AllowedLayering(const Element& a, const Element& b) {
  if (IsAncestor(a.go, b.go) || IsAncestor(b.go, a.go)) return true;
  if ((a.statsOverlay && b.kind == Element::Kind::Text) || (b.statsOverlay && a.kind == Element::Kind::Text))
    return true;
  return false;
}

// ---- the launcher ----------------------------------------------------------------

// The launcher's triangles as the main camera draws them, in pixels: a text straight
// over the world must not lie across it (the launcher is the game's, not the
// interface's, so it is no element of its own).
struct ScreenTriangle {
  Vec2 p[3];
};

std::vector<ScreenTriangle> LauncherTriangles() {
  std::vector<ScreenTriangle> out;
  Camera* cam = Camera::main();
  PlayerGun* gun = FindObjectOfType<PlayerGun>();
  if (!cam || !gun) return out;
  for (MeshRenderer* r : gun->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
    const Mesh* mesh = r->mesh.get();
    if (!r->isActiveAndEnabled() || !mesh || !cam->cullingMask.Contains(r->layer())) continue;
    const Mat4& m = r->transform()->localToWorldMatrix();
    std::vector<Vec3> screen;
    screen.reserve(mesh->vertices.size());
    for (const Vec3& v : mesh->vertices) screen.push_back(cam->WorldToScreenPoint(Vec3(m * Vec4(v, 1.f))));
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
      const Vec3 a = screen[size_t(mesh->indices[i])], b = screen[size_t(mesh->indices[i + 1])],
                 c = screen[size_t(mesh->indices[i + 2])];
      if (a.z <= 0.f || b.z <= 0.f || c.z <= 0.f) continue;  // behind the camera
      out.push_back({{Vec2(a), Vec2(b), Vec2(c)}});
    }
  }
  return out;
}

// Whether a triangle and a rectangle share any area (separating axes: the rectangle's
// two and the triangle's three edge normals).
bool Intersects(const ScreenTriangle& t, const PixelRect& r) {
  const Vec2 corners[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
  auto separated = [&](Vec2 axis) {
    float t0 = 1e30f, t1 = -1e30f, r0 = 1e30f, r1 = -1e30f;
    for (const Vec2& p : t.p) t0 = std::min(t0, glm::dot(p, axis)), t1 = std::max(t1, glm::dot(p, axis));
    for (const Vec2& p : corners) r0 = std::min(r0, glm::dot(p, axis)), r1 = std::max(r1, glm::dot(p, axis));
    return t1 <= r0 || r1 <= t0;
  };
  if (separated({1.f, 0.f}) || separated({0.f, 1.f})) return false;
  for (int i = 0; i < 3; ++i) {
    const Vec2 e = t.p[(i + 1) % 3] - t.p[i];
    if (glm::dot(e, e) > 1e-8f && separated({-e.y, e.x})) return false;
  }
  return true;
}

// ---- contrast -------------------------------------------------------------------

float Channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(float r, float g, float b) { return 0.2126f * Channel(r) + 0.7152f * Channel(g) + 0.0722f * Channel(b); }
float Contrast(float la, float lb) { return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f); }

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // bottom-up
  Vec3 At(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return Vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.f;
  }
};

// The text's letters are the pixels of its own colour inside its box; what is drawn
// behind them is read from the pixels round the letters (within a few pixels of
// one): the outline where the text has one, else the panel, the sky or the snow.
// Returns the contrast of the text's colour against the commonest of those, or a
// negative number when no letter could be found (covered by something drawn later).
float MeasureContrast(const Frame& f, const Element& e, const Color& color) {
  const int x0 = std::max(0, int(std::floor(e.rect.x0))), y0 = std::max(0, int(std::floor(e.rect.y0)));
  const int x1 = std::min(f.width - 1, int(std::ceil(e.rect.x1))), y1 = std::min(f.height - 1, int(std::ceil(e.rect.y1)));
  if (x1 <= x0 || y1 <= y0) return -1.f;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const Vec3 c(color.r, color.g, color.b);
  std::vector<uint8_t> glyph(size_t(w) * size_t(h), 0);
  int glyphs = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Vec3 p = f.At(x0 + x, y0 + y);
      const Vec3 d = glm::abs(p - c);
      if (std::max({d.x, d.y, d.z}) < 0.08f) glyph[size_t(y) * size_t(w) + size_t(x)] = 1, ++glyphs;
    }
  if (glyphs < 4) return -1.f;
  std::vector<float> around;
  const int reach = std::max(3, int(std::round(std::min(e.rect.h(), 400.f) * 0.05f)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (glyph[size_t(y) * size_t(w) + size_t(x)]) continue;
      const Vec3 p = f.At(x0 + x, y0 + y);
      const Vec3 d = glm::abs(p - c);
      if (std::max({d.x, d.y, d.z}) < 0.25f) continue;  // the letters' own soft edge
      // Next to a letter the pixel is still part of its soft edge.
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx) {
          const int xx = x + dx, yy = y + dy;
          edge = xx >= 0 && yy >= 0 && xx < w && yy < h && glyph[size_t(yy) * size_t(w) + size_t(xx)];
        }
      if (edge) continue;
      bool near = false;
      for (int dy = -reach; dy <= reach && !near; ++dy)
        for (int dx = -reach; dx <= reach && !near; ++dx) {
          const int xx = x + dx, yy = y + dy;
          near = xx >= 0 && yy >= 0 && xx < w && yy < h && glyph[size_t(yy) * size_t(w) + size_t(xx)];
        }
      if (near) around.push_back(Luminance(p.x, p.y, p.z));
    }
  if (around.empty()) return -1.f;
  // The surround is one flat colour (the outline, the button, the panel) or a busy
  // picture; the letters' soft edges spread over many shades. The most common shade
  // is the surround's.
  int counts[101] = {};
  for (float l : around) ++counts[std::clamp(int(std::lround(l * 100.f)), 0, 100)];
  const int mode = int(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
  return Contrast(Luminance(c.x, c.y, c.z), float(mode) / 100.f);
}

// ---- the checks -------------------------------------------------------------------

struct Checker {
  const LayoutShape& shape;
  std::vector<LayoutProblem>& problems;

  void Report(const std::string& screen, const std::string& element, const std::string& rule) {
    problems.push_back({screen, shape.name, element, rule});
  }

  void Check(const std::string& screen, const Frame& frame) {
    Camera* ui = InterfaceScale::InterfaceCamera();
    if (!ui) {
      Report(screen, "UICamera", "no interface camera in the scene");
      return;
    }
    const PixelRect safe{float(shape.left), float(shape.bottom), float(shape.width - shape.right),
                         float(shape.height - shape.top)};
    const std::vector<Cover> covers = ModalCovers();
    std::vector<Element> all = Gather(*ui);
    std::vector<Element> elements;
    std::vector<std::pair<Element, Covering>> dimmed;
    for (const Element& e : all) {
      const Covering c = CoveringOf(e, covers);
      if (!c.covered) elements.push_back(e);
      else if (!c.hidden) dimmed.push_back({e, c});
    }
    char buf[200];
    for (const Element& e : elements) {
      const bool inside = e.rect.x0 >= safe.x0 - 1.f && e.rect.y0 >= safe.y0 - 1.f && e.rect.x1 <= safe.x1 + 1.f &&
                          e.rect.y1 <= safe.y1 + 1.f;
      if (!inside) {
        std::snprintf(buf, sizeof buf, "outside the safe area (spans x %.0f..%.0f, y %.0f..%.0f; safe x %.0f..%.0f, y %.0f..%.0f)",
                      double(e.rect.x0), double(e.rect.x1), double(e.rect.y0), double(e.rect.y1), double(safe.x0),
                      double(safe.x1), double(safe.y0), double(safe.y1));
        Report(screen, e.name, buf);
      }
      if (e.kind == Element::Kind::Button) {
        const float thumb = kThumbDp * shape.density;
        if (std::min(e.rect.w(), e.rect.h()) < thumb - 0.5f) {
          std::snprintf(buf, sizeof buf, "smaller than a thumb (%.0f x %.0f px, at least %.0f px here)", double(e.rect.w()),
                        double(e.rect.h()), double(thumb));
          Report(screen, e.name, buf);
        }
      } else if (!e.statsOverlay) {
        const TextLabel* t = e.go->GetComponent<TextLabel>();
        const float contrast = MeasureContrast(frame, e, t->color);
        if (contrast < 0.f) {
          Report(screen, e.name, "text not seen in the drawn frame (covered by something drawn over it)");
        } else if (contrast < kMinContrast) {
          std::snprintf(buf, sizeof buf, "contrast %.2f:1 against what is behind it, below %.1f:1", double(contrast),
                        double(kMinContrast));
          Report(screen, e.name, buf);
        }
      }
    }
    for (size_t i = 0; i < elements.size(); ++i)
      for (size_t j = i + 1; j < elements.size(); ++j) {
        const Element &a = elements[i], &b = elements[j];
        if (a.kind == Element::Kind::Text && b.kind == Element::Kind::Text && a.statsOverlay != b.statsOverlay &&
            (a.statsOverlay || b.statsOverlay))
          continue;
        if (!a.rect.Overlaps(b.rect, 1.f) || AllowedLayering(a, b)) continue;
        Report(screen, a.name, "overlaps " + b.name);
      }
    // A text straight over the world keeps off the launcher. A button may stand in
    // front of it, and so may a text on a button or the caption of a group of buttons
    // (the upgrade cards' heading goes with the cards).
    // Under a covering screen the world is dimmed and the screen's own column stands
    // over it on purpose; through the scope its mask hides the launcher.
    bool scopeUp = false;
    for (SniperOverlay* o : FindObjectsOfType<SniperOverlay>())
      scopeUp = scopeUp || (o->content && o->content->activeInHierarchy());
    const std::vector<ScreenTriangle> launcher =
        covers.empty() && !scopeUp ? LauncherTriangles() : std::vector<ScreenTriangle>{};
    for (const Element& e : elements) {
      if (e.kind != Element::Kind::Text || e.statsOverlay) continue;
      const Transform* parent = e.go->transform()->parent();
      const bool onAButton = std::any_of(all.begin(), all.end(), [&](const Element& b) {
        return b.kind == Element::Kind::Button &&
               (IsAncestor(b.go, e.go) || (parent && b.go->transform()->parent() == parent));
      });
      if (onAButton) continue;
      const PixelRect inner{e.rect.x0 + 1.f, e.rect.y0 + 1.f, e.rect.x1 - 1.f, e.rect.y1 - 1.f};
      if (std::any_of(launcher.begin(), launcher.end(), [&](const ScreenTriangle& t) { return Intersects(t, inner); }))
        Report(screen, e.name, "lies across the launcher");
    }
    // What shows dimmed through a backdrop must not lie under the covering screen's own
    // texts and buttons: a win screen's title under the pause screen's reads as one
    // with it.
    for (const auto& [d, covering] : dimmed)
      for (const Element& e : elements) {
        const bool ofCover = std::any_of(covering.over.begin(), covering.over.end(),
                                         [&](GameObject* s) { return IsAncestor(s, e.go); });
        if (ofCover && d.rect.Overlaps(e.rect, 1.f))
          Report(screen, d.name, "seen through the backdrop under " + e.name);
      }
  }

  // The hidden control that opens the debug scene: inside the safe area, and the
  // press at its centre reaches it (nothing else takes it first).
  void CheckDebugControl(const std::string& screen) {
    Camera* ui = InterfaceScale::InterfaceCamera();
    SecretButton* secret = FindObjectOfType<SecretButton>();
    if (!ui || !secret || !secret->gameObject()->activeInHierarchy()) {
      Report(screen, "Secret", "debug control missing from the title");
      return;
    }
    GameObject* go = secret->gameObject();
    const BoxCollider* box = go->GetComponent<BoxCollider>();
    if (!box) {
      Report(screen, PathOf(go), "debug control has no press area");
      return;
    }
    const Vec2 half(box->size.x * 0.5f, box->size.y * 0.5f);
    const PixelRect r = Project(*ui, go->transform(), Vec2(box->center) - half, Vec2(box->center) + half);
    const Vec2 centre((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f);
    const bool inside = centre.x > float(shape.left) && centre.y > float(shape.bottom) &&
                        centre.x < float(shape.width - shape.right) && centre.y < float(shape.height - shape.top);
    RaycastHit hit;
    const bool reached = inside &&
                         Physics::Raycast(ui->ScreenPointToRay(centre), hit, ui->farClipPlane, ui->cullingMask,
                                          QueryTriggerInteraction::Collide) &&
                         hit.collider && hit.collider->gameObject() == go;
    if (!reached) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "debug control not reachable (its centre at %.0f, %.0f)", double(centre.x),
                    double(centre.y));
      Report(screen, PathOf(go), buf);
    }
  }
};

// ---- driving the game to each screen --------------------------------------------

struct Run {
  std::unique_ptr<Session> session;
  Frame frame;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->engine().Frame();
  }
  void Seconds(float s) { Frames(int(std::ceil(s / kDt))); }
  bool Until(float seconds, const std::function<bool()>& done) {
    for (int i = 0; i < int(std::ceil(seconds / kDt)); ++i) {
      session->engine().Frame();
      if (done()) return true;
    }
    return false;
  }
  void Capture() {
    RenderSystem* r = session->render();
    r->SetDrawing(true);
    session->engine().Frame();
    r->SetDrawing(false);
    frame.width = r->width();
    frame.height = r->height();
    frame.rgba = r->ReadPixels();
  }
  void Push(InputEvent::Type type, Vec2 at) {
    InputEvent e;
    e.type = InputEvent::Type::MouseMove;
    e.position = at;
    session->input()->Push(e);
    if (type == InputEvent::Type::MouseMove) return;
    e.type = type;
    session->input()->Push(e);
  }
  void Tap(Vec2 at) {
    Push(InputEvent::Type::MouseDown, at);
    Frames(2);
    Push(InputEvent::Type::MouseUp, at);
    Frames(2);
  }
  void Load(const std::string& scene, int level, int coins) {
    if (GameManager* gm = GameManager::Instance()) {
      gm->LevelIndex = level;
      if (gm->playerCoins) gm->playerCoins->value = coins;
    }
    SceneManager::LoadScene(scene);
    Frames(2);
    Seconds(1.2f);  // the fade-in is over
  }
};

Vec2 ScreenCentre() { return {float(Screen::width()) * 0.5f, float(Screen::height()) * 0.5f}; }

// Shows the thrown-prop warning for a prop at `viewportX` across the game view.
void ShowWarning(float viewportX) {
  DangerUI* danger = FindObjectOfType<DangerUI>(true);
  Camera* main = Camera::main();
  if (!danger || !main) return;
  GameObject* prop = GameObject::Create("IncomingProp");
  prop->transform()->SetPosition(main->ViewportToWorldPoint({viewportX, 0.5f, 15.f}));
  prop->AddComponent<Throwable>();
  danger->Show(prop);
}

// Leaves the game on `screen`; false when it could not be reached.
bool Open(Run& run, const std::string& screen) {
  if (screen == "title") {
    run.Load("Game", 2, 0);
  } else if (screen == "title-drag" || screen == "title-drag-loading") {
    // The first tutorial: the drag-to-aim hint, while the first missile slides in
    // (the launcher tilted) and once it is loaded (the launcher at rest).
    run.Load("Game", 0, 0);
    if (screen == "title-drag") {
      AimController* aim = FindObjectOfType<AimController>();
      if (!run.Until(5.f, [aim] { return aim && aim->Gun() && aim->Gun()->HasBulletLoaded(); })) return false;
      run.Seconds(0.5f);
    }
  } else if (screen == "title-upgrades") {
    run.Load("Game", kPlayLevel, 50);  // every price too dear: the red prices are checked
  } else if (screen == "title-bought") {
    // The longest notification near the top of its rise, before it shrinks away.
    run.Load("Game", kPlayLevel, 500);
    UpgradeManager* upgrades = FindObjectOfType<UpgradeManager>();
    if (!upgrades) return false;
    upgrades->UpdateState();
    UpgradeButton* card = nullptr;
    for (UpgradeButton* b : FindObjectsOfType<UpgradeButton>())
      if (b->gameObject()->name == "reloadSpeed") card = b;
    if (!card) return false;
    run.Tap(Vec2(InterfaceScale::InterfaceCamera()->WorldToScreenPoint(card->transform()->position())));
    run.Seconds(0.95f);
  } else if (screen == "win-tutorial") {
    run.Load("Game", 0, 0);
    run.Tap(PlaytestBot::PointOffTheInterface());
    run.Seconds(1.f);
    GameScene* scene = FindObjectOfType<GameScene>();
    if (!scene) return false;
    scene->DoWin();
    run.Seconds(3.f);
  } else if (screen == "play" || screen == "play-stats" || screen == "aim" || screen == "warning-left" ||
             screen == "warning-right" || screen == "fail-refill" || screen == "fail" || screen == "pause" ||
             screen == "win" || screen == "pause-win" || screen == "pause-fail" || screen == "pause-warning") {
    run.Load("Game", kPlayLevel, screen == "fail-refill" ? 100 : 0);
    run.Tap(PlaytestBot::PointOffTheInterface());
    run.Seconds(1.f);
    GameScene* scene = FindObjectOfType<GameScene>();
    if (!scene || !scene->firstTouch) return false;
    if (screen == "play-stats") {
      if (StatsOverlay* s = run.session->stats()) s->SetVisible(true);
      run.Seconds(0.5f);
    } else if (screen == "aim") {
      run.Push(InputEvent::Type::MouseDown, ScreenCentre());
      run.Frames(3);
      run.Push(InputEvent::Type::MouseMove, ScreenCentre() + Vec2(12.f, 6.f));
      run.Seconds(0.7f);
    } else if (screen == "warning-left" || screen == "warning-right" || screen == "pause-warning") {
      ShowWarning(screen == "warning-right" ? 0.92f : 0.08f);
      run.Frames(3);
    } else if (screen == "fail-refill") {
      if (scene->playerBullets) scene->playerBullets->value = 0.f;
      if (!run.Until(20.f, [scene] { return std::string(scene->outcome()) == "lost"; })) return false;
      run.Seconds(1.f);
    } else if (screen == "fail") {
      Player::KilledByEnemy = true;  // as an enemy's touch leaves it: the fail screen says why
      scene->OnPlayerKilled();
      run.Seconds(1.5f);
    } else if (screen == "pause") {
      PauseScreen* pause = FindObjectOfType<PauseScreen>();
      if (!pause) return false;
      pause->Pause();
      run.Frames(3);
    } else if (screen == "win" || screen == "pause-win") {
      if (scene->playerBullets) scene->playerBullets->value = 4.f;
      scene->DoWin();
      run.Seconds(8.f);  // results, stars, the reward counted up, the bar, next
    } else if (screen == "pause-fail") {
      Player::KilledByEnemy = true;
      scene->OnPlayerKilled();
      run.Seconds(1.5f);
    }
    // The pause screen over a win or a fail screen: the screen under it must not show
    // through its backdrop.
    if (screen == "pause-win" || screen == "pause-fail" || screen == "pause-warning") {
      PauseScreen* pause = FindObjectOfType<PauseScreen>();
      if (!pause) return false;
      pause->Pause();
      run.Frames(3);
    }
  } else if (screen == "sniper") {
    run.Load("Game", kSniperLevel, 0);
    run.Tap(PlaytestBot::PointOffTheInterface());
    run.Seconds(1.f);
    run.Push(InputEvent::Type::MouseDown, ScreenCentre());
    run.Frames(3);
    run.Push(InputEvent::Type::MouseMove, ScreenCentre() + Vec2(8.f, 4.f));
    run.Seconds(0.8f);
  } else if (screen == "debug") {
    run.Load("Debug", 0, 0);
  } else {
    return false;
  }
  return true;
}

// ---- the contact sheet -------------------------------------------------------------

struct Sheet {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // bottom-up
  struct Cell {
    int x, y, w, h;
    std::vector<uint8_t> rgba;
  };
  std::vector<Cell> cells;
  int row = 0, x = 0;

  void Add(const Frame& f) {
    const int h = kSheetRowHeight;
    const int w = std::max(1, int(std::lround(double(f.width) * h / f.height)));
    Cell c{x + 8, 0, w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 40)};
    // Each thumbnail pixel averages the frame's pixels it covers.
    for (int ty = 0; ty < h; ++ty)
      for (int tx = 0; tx < w; ++tx) {
        const int sx0 = tx * f.width / w, sx1 = std::max(sx0 + 1, (tx + 1) * f.width / w);
        const int sy0 = ty * f.height / h, sy1 = std::max(sy0 + 1, (ty + 1) * f.height / h);
        unsigned sum[3] = {0, 0, 0}, n = 0;
        for (int sy = sy0; sy < sy1; sy += 2)
          for (int sx = sx0; sx < sx1; sx += 2) {
            const size_t i = (size_t(sy) * size_t(f.width) + size_t(sx)) * 4;
            for (int k = 0; k < 3; ++k) sum[k] += f.rgba[i + size_t(k)];
            ++n;
          }
        uint8_t* o = &c.rgba[(size_t(ty) * size_t(w) + size_t(tx)) * 4];
        for (int k = 0; k < 3; ++k) o[k] = uint8_t(sum[k] / std::max(1u, n));
        o[3] = 255;
      }
    c.y = row;
    x += w + 8;
    width = std::max(width, x + 8);
    cells.push_back(std::move(c));
  }
  void NextRow() {
    ++row;
    x = 0;
  }
  bool Write(const std::string& path, std::string& error) {
    const int rows = row;
    height = rows * (kSheetRowHeight + 8) + 8;
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 24, rgba[i + 1] = 26, rgba[i + 2] = 32, rgba[i + 3] = 255;
    for (const Cell& c : cells) {
      // Rows run top-down on the sheet; the buffer is bottom-up.
      const int top = height - 8 - c.y * (kSheetRowHeight + 8);
      for (int y = 0; y < c.h; ++y) {
        const int dy = top - c.h + y;
        if (dy < 0 || dy >= height) continue;
        std::copy_n(&c.rgba[size_t(y) * size_t(c.w) * 4], size_t(c.w) * 4, &rgba[(size_t(dy) * size_t(width) + size_t(c.x)) * 4]);
      }
    }
    return Image::WritePng(path, width, height, rgba, error);
  }
};

}  // namespace

bool RunLayoutCheck(const std::string& sheetPath, std::vector<LayoutProblem>& problems, std::string& error,
                    const std::string& only) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  RegisterAllTypes();
  Sheet sheet;
  for (const LayoutShape& shape : LayoutShapes()) {
    if (!only.empty() && shape.name != only) continue;
    // A save of its own: the check never touches the player's progress.
    const std::filesystem::path save = std::filesystem::temp_directory_path() /
                                       ("chromashot-layout-" + std::to_string(::getpid()) + "-" + shape.name);
    std::error_code ec;
    std::filesystem::remove_all(save, ec);
    std::filesystem::create_directories(save, ec);
    AppOptions o;
    o.headless = true;
    o.fixedDt = kDt;
    o.seed = 1;
    o.scene = "Game";
    o.saveDir = save.string();
    o.width = shape.width;
    o.height = shape.height;
    o.safeLeft = shape.left, o.safeTop = shape.top, o.safeRight = shape.right, o.safeBottom = shape.bottom;
    Run run;
    run.session = std::make_unique<Session>(o);
    if (int rc = run.session->Create(); rc >= 0) {
      error = "the game could not start at " + shape.name;
      return false;
    }
    if (!run.session->render()->InitHeadless(shape.width, shape.height, &error)) return false;
    run.session->render()->SetDrawing(false);
    if (int rc = run.session->LoadStartScene(); rc >= 0) {
      error = "the game scene could not load at " + shape.name;
      return false;
    }
    Checker checker{shape, problems};
    for (const std::string& screen : LayoutScreens()) {
      if (StatsOverlay* s = run.session->stats()) s->SetVisible(false);
      if (PauseScreen* p = FindObjectOfType<PauseScreen>(); p && p->isPaused()) p->Resume();
      const bool reached = Open(run, screen);
      run.Capture();
      if (!reached) checker.Report(screen, "-", "the screen could not be reached");
      else checker.Check(screen, run.frame);
      if (reached && (screen == "title" || screen == "title-upgrades")) checker.CheckDebugControl(screen);
      sheet.Add(run.frame);
      // Let go of a held aim before the next screen.
      run.Push(InputEvent::Type::MouseUp, ScreenCentre());
      run.Frames(2);
    }
    sheet.NextRow();
    run.session.reset();
    std::filesystem::remove_all(save, ec);
  }
  Screen::SetSafeArea({});
  std::string why;
  if (!sheetPath.empty() && !sheet.Write(sheetPath, why)) {
    error = "cannot write the contact sheet '" + sheetPath + "': " + why;
    return false;
  }
  return true;
}

int LayoutCheckMain(const AppOptions& options) {
  std::vector<LayoutProblem> problems;
  std::string error;
  if (!RunLayoutCheck(options.sheet, problems, error)) return Fail(1, "chromashot layout-check: " + error);
  for (const LayoutProblem& p : problems) std::printf("%s\n", p.Line().c_str());
  std::printf("layout-check: %zu screens at %zu shapes, %zu problems\n", LayoutScreens().size(),
              LayoutShapes().size(), problems.size());
  if (!options.sheet.empty()) std::printf("contact sheet: %s\n", options.sheet.c_str());
  return problems.empty() ? 0 : 1;
}
