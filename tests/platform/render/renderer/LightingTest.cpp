// Light, shadow and fog as the renderer works them out piece by piece (a ground drawn
// in parts with and without the shadow look-up and the fog, sky left out under a
// floor, ambient light from a hemisphere), checked against the rules they must keep.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"

namespace {
class LightingTest : public RenderTest {
 protected:
  static constexpr int kW = 640, kH = 360;
  Camera* MakeCamera(const Vec3& pos, const Vec3& euler, CameraClearFlags flags) {
    GameObject* go = GameObject::Create("Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = flags;
    cam->fieldOfView = 60.f;
    return cam;
  }
  MeshRenderer* MakeRenderer(Mesh* mesh, const Color& c, const Vec3& pos, const Vec3& scale = Vec3(1.f)) {
    GameObject* go = GameObject::Create("Thing");
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetMaterial(0, Material::Create("Lit", c));
    return r;
  }
  Color Pixel(const std::vector<uint8_t>& px, int x, int y) const {
    const uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
  }
};

// Where a ray from `o` along `d` meets the box [lo, hi] (slab test).
bool Hits(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi) {
  float t0 = 0.f, t1 = 1e9f;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(d[a]) < 1e-9f) {
      if (o[a] < lo[a] || o[a] > hi[a]) return false;
      continue;
    }
    float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  return t0 <= t1;
}

// A wide ground under a short fog and a caster's shadow: it is drawn in pieces (the
// shadow look-up only about the shadow, the fog only beyond where it starts), and every
// ground pixel must still show what the one rule says: the lit or shadowed colour,
// fogged by its distance from the camera.
TEST_F(LightingTest, AGroundDrawnInPiecesKeepsTheShadowAndFogRules) {
  RequireDevice(kW, kH);
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.8f, 0.3f, 0.8f, 1.f};
  RenderSettings::fogStartDistance = 9.f;  // a short ramp: a wrong distance shows
  RenderSettings::fogEndDistance = 16.f;
  RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1.f};
  GameObject* sunObject = GameObject::Create("Sun");
  auto* sun = sunObject->AddComponent<Light>();
  sun->shadowStrength = 1.f;
  sunObject->transform()->SetEulerAngles({60.f, 30.f, 0.f});
  const float grey = 0.6f;  // lit by sun and sky it stays below white
  MeshRenderer* ground = MakeRenderer(Mesh::CreatePlane(400.f), Color(grey, grey, grey, 1.f), Vec3(0.f));
  ground->castShadows = false;
  const Vec3 boxCentre{0.5f, 1.5f, 6.f}, boxHalf{0.75f};
  MakeRenderer(Mesh::CreateCube(), Color::White(), boxCentre, boxHalf * 2.f);
  Camera* cam = MakeCamera({0, 3, -2}, {20, 0, 0}, CameraClearFlags::Skybox);
  engine->Frame();
  // The shadow map's box, the sky, the ground in more than one piece.
  ASSERT_GT(render->stats().drawCalls, 4) << "the ground was drawn whole: the pieces go untested";
  const std::vector<uint8_t> px = render->ReadPixels();

  const Vec3 toSun = -sun->direction();
  const float ndl = std::max(0.f, toSun.y);
  const Vec3 camPos = cam->transform()->position();
  int lit = 0, shadowed = 0, fogged = 0;
  for (int y = 2; y < kH; y += 7)
    for (int x = 2; x < kW; x += 7) {
      const Ray ray = cam->ScreenPointToRay({float(x) + 0.5f, float(y) + 0.5f});
      if (ray.direction.y > -0.02f) continue;  // sky, or ground at the horizon
      const Vec3 p = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
      // Leave out the box itself and the soft edge of its shadow.
      if (Hits(camPos, p - camPos, boxCentre - boxHalf - 0.1f, boxCentre + boxHalf + 0.1f)) continue;
      const bool inShadow = Hits(p, toSun, boxCentre - boxHalf + 0.2f, boxCentre + boxHalf - 0.2f);
      if (!inShadow && Hits(p, toSun, boxCentre - boxHalf - 0.25f, boxCentre + boxHalf + 0.25f)) continue;
      const float light = grey * (0.3f + (inShadow ? 0.f : ndl));
      const float f = RenderSettings::FogAmount(glm::distance(p, camPos));
      const Color want{light + (0.8f - light) * f, light + (0.3f - light) * f, light + (0.8f - light) * f, 1.f};
      const Color got = Pixel(px, x, y);
      EXPECT_TRUE(Near(got, want, 0.035f)) << "pixel " << x << "," << y << " (ground at " << p.x << ", " << p.z
                                           << (inShadow ? ", in the shadow" : "") << ") reads " << Describe(got)
                                           << ", the rule says " << Describe(want);
      (inShadow ? shadowed : lit)++;
      fogged += f > 0.f && f < 1.f;
    }
  EXPECT_GT(shadowed, 10);
  EXPECT_GT(lit, 500);
  EXPECT_GT(fogged, 100);
}

// The gradient's rule: the horizon colour at level, a smoothstep to the top colour 0.35
// above and to the bottom colour 0.3 below (heights are the y of the unit direction).
Color SkyRule(float h, const Color& top, const Color& horizon, const Color& bottom) {
  auto smooth = [](float width, float x) {
    const float t = std::clamp(x / width, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
  };
  const Color& end = h >= 0.f ? top : bottom;
  const float k = h >= 0.f ? smooth(0.35f, h) : smooth(0.3f, -h);
  return {horizon.r + (end.r - horizon.r) * k, horizon.g + (end.g - horizon.g) * k, horizon.b + (end.b - horizon.b) * k, 1.f};
}

// Every pixel of the sky, drawn first into the colour alone or last where nothing else
// is, shows the gradient's colour for the direction it looks in, whichever way the view
// looks and turns: within two levels of 8 bits (the rectangles keep within half a level
// of the curve; llvmpipe's 8-bit blending rounds within about a level more). The sky's
// pixels are counted once each in the frame's overdraw either way.
TEST_F(LightingTest, TheSkyShowsTheGradientForTheDirectionEachPixelLooksIn) {
  RequireDevice(kW, kH);
  RenderSettings::skyTopColor = {0.1f, 0.3f, 0.9f, 1.f};
  RenderSettings::skyHorizonColor = {0.95f, 0.6f, 0.45f, 1.f};
  RenderSettings::skyBottomColor = {0.25f, 0.5f, 0.15f, 1.f};
  render->SetCountingFragments(true);
  struct Case {
    const char* what;
    int width, height;
    Vec3 euler;
  };
  const Case cases[] = {
      {"level", kW, kH, {0, 0, 0}},
      {"a little down, as the game looks", kW, kH, {12, 30, 0}},
      {"up into the top colour", kW, kH, {-50, 0, 0}},
      {"down past the bottom band", kW, kH, {60, -20, 0}},
      {"turned on its side", kW, kH, {5, 0, 25}},
      {"a tall view", 360, 640, {8, 0, 0}},
  };
  for (const bool first : {true, false}) {
    render->SetSkyDrawnFirst(first);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (first ? ", sky drawn first" : ", sky drawn last"));
      render->Resize(c.width, c.height);  // the sky's own frame buffer follows the target
      Camera* cam = MakeCamera({0, 2, 0}, c.euler, CameraClearFlags::Skybox);
      engine->Frame();
      EXPECT_NEAR(render->overdraw(), 1.0, 0.01);
      const std::vector<uint8_t> px = render->ReadPixels();
      float worst = 0.f;
      int worstX = 0, worstY = 0;
      for (int y = 0; y < c.height; y += 5)
        for (int x = 0; x < c.width; x += 7) {
          const Vec3 d = glm::normalize(cam->ScreenPointToRay({float(x) + 0.5f, float(y) + 0.5f}).direction);
          const Color want = SkyRule(d.y, RenderSettings::skyTopColor, RenderSettings::skyHorizonColor,
                                     RenderSettings::skyBottomColor);
          const uint8_t* p = &px[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
          const float e = std::max({std::abs(p[0] / 255.f - want.r), std::abs(p[1] / 255.f - want.g),
                                    std::abs(p[2] / 255.f - want.b)});
          if (e > worst) {
            worst = e;
            worstX = x;
            worstY = y;
          }
        }
      EXPECT_LE(worst * 255.f, 2.f) << "levels off the rule at pixel " << worstX << "," << worstY;
      Destroy(cam->gameObject());
      engine->Frame();
    }
  }
}

// A camera over part of the screen draws its sky in its own viewport only, with the
// gradient of its own view, whether the sky goes first or last.
TEST_F(LightingTest, ACameraOverPartOfTheScreenDrawsItsSkyInItsViewportOnly) {
  RequireDevice(kW, kH);
  RenderSettings::skyTopColor = {0.1f, 0.3f, 0.9f, 1.f};
  RenderSettings::skyHorizonColor = {0.95f, 0.6f, 0.45f, 1.f};
  const Color marker{1.f, 0.f, 1.f, 1.f};
  Camera* main = MakeCamera({0, 2, 0}, {0, 0, 0}, CameraClearFlags::SolidColor);
  main->backgroundColor = marker;
  Camera* inset = MakeCamera({0, 2, 0}, {-20, 0, 0}, CameraClearFlags::Skybox);
  inset->gameObject()->tag = "Untagged";
  inset->depth = 1.f;
  inset->rect = {0.5f, 0.25f, 0.4f, 0.5f};
  const int x0 = int(0.5f * kW), x1 = int(0.9f * kW), y0 = int(0.25f * kH), y1 = int(0.75f * kH);
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "sky drawn first" : "sky drawn last");
    render->SetSkyDrawnFirst(first);
    engine->Frame();
    const std::vector<uint8_t> px = render->ReadPixels();
    int outside = 0, wrong = 0;
    for (int y = 0; y < kH; y += 3)
      for (int x = 0; x < kW; x += 3) {
        const Color got = Pixel(px, x, y);
        if (x < x0 - 1 || x > x1 || y < y0 - 1 || y > y1) {
          outside += !Near(got, marker, 0.02f);
        } else if (x > x0 + 1 && x < x1 - 2 && y > y0 + 1 && y < y1 - 2) {
          const Vec3 d = glm::normalize(inset->ScreenPointToRay({float(x) + 0.5f, float(y) + 0.5f}).direction);
          wrong += !Near(got, SkyRule(d.y, RenderSettings::skyTopColor, RenderSettings::skyHorizonColor,
                                      RenderSettings::skyBottomColor), 2.5f / 255.f);
        }
      }
    EXPECT_EQ(outside, 0) << "pixels outside the inset that are not the main view's";
    EXPECT_EQ(wrong, 0) << "pixels of the inset's sky off its gradient";
  }
}

// The sky is left out below where a floor hides every direction; wherever no floor
// covers the view the sky must still be drawn. Each case first fills the target with a
// colour neither sky nor floor has, then draws with the sky: none of it may be left.
TEST_F(LightingTest, TheSkyShowsWhereverNoFloorCoversIt) {
  RequireDevice(kW, kH);
  RenderSettings::skyTopColor = {0.1f, 0.3f, 0.9f, 1.f};
  RenderSettings::skyHorizonColor = {0.8f, 0.9f, 1.f, 1.f};
  RenderSettings::skyBottomColor = {0.4f, 0.4f, 0.4f, 1.f};
  const Color marker{1.f, 0.f, 1.f, 1.f};
  // A floor with a square hole in the middle: four slabs around it, one flat mesh.
  Mesh* holed = Engine::Current().CreateAsset<Mesh>();
  for (const Vec4& r : {Vec4(-10, -10, 10, -2), Vec4(-10, 2, 10, 10), Vec4(-10, -2, -2, 2), Vec4(2, -2, 10, 2)}) {
    const int base = int(holed->vertices.size());
    holed->vertices.insert(holed->vertices.end(), {{r.x, 0, r.y}, {r.z, 0, r.y}, {r.z, 0, r.w}, {r.x, 0, r.w}});
    for (int k : {0, 2, 1, 0, 3, 2}) holed->indices.push_back(base + k);
  }
  holed->normals.assign(holed->vertices.size(), Vector3::up);
  struct Case {
    const char* what;
    Mesh* (*mesh)();
    Vec3 position, scale, floorEuler, camPos, camEuler;
  };
  const Case cases[] = {
      {"a wide plane all round", [] { return Mesh::CreatePlane(400.f); }, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 2, 0}, {5, 0, 0}},
      {"a small plane: sky past its edge", [] { return Mesh::CreatePlane(30.f); }, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 2, 0}, {5, 0, 0}},
      {"near the edge of a box floor, looking out", [] { return Mesh::CreateCube(); }, {0, -0.5f, 0}, {80, 1, 80}, {0, 0, 0},
       {0, 2, 37}, {10, 0, 0}},
      {"under the floor", [] { return Mesh::CreatePlane(400.f); }, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, -3, 0}, {-5, 0, 0}},
      {"a tilted floor", [] { return Mesh::CreatePlane(400.f); }, {0, 0, 0}, {1, 1, 1}, {8, 0, 0}, {0, 2, 0}, {5, 0, 0}},
      {"so close to the floor that the near plane cuts it", [] { return Mesh::CreatePlane(400.f); }, {0, 0, 0}, {1, 1, 1},
       {0, 0, 0}, {0, 0.12f, 0}, {60, 0, 0}},
      {"a hole in the floor", nullptr, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 3, 0}, {90, 0, 0}},
  };
  for (const bool first : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (first ? ", sky drawn first" : ", sky drawn last"));
      render->SetSkyDrawnFirst(first);
      MeshRenderer* floor = MakeRenderer(c.mesh ? c.mesh() : holed, {0.2f, 0.7f, 0.2f, 1.f}, c.position, c.scale);
      floor->transform()->SetEulerAngles(c.floorEuler);
      Camera* cam = MakeCamera(c.camPos, c.camEuler, CameraClearFlags::SolidColor);
      cam->backgroundColor = marker;
      engine->Frame();
      cam->clearFlags = CameraClearFlags::Skybox;
      engine->Frame();
      const std::vector<uint8_t> px = render->ReadPixels();
      int left = 0, firstX = -1, firstY = -1;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          if (Near(Pixel(px, x, y), marker, 0.02f) && left++ == 0) {
            firstX = x;
            firstY = y;
          }
      EXPECT_EQ(left, 0) << "pixels neither sky nor floor, the first at " << firstX << "," << firstY;
      Destroy(floor->gameObject());
      Destroy(cam->gameObject());
      engine->Frame();
    }
  }
}

// Ambient light from a hemisphere: a face looking up takes the sky's, one looking down
// the ground's bounce, one looking level the blend of the two.
TEST_F(LightingTest, AmbientLightOnAFaceFollowsWhichWayItLooks) {
  RequireDevice(kW, kH);
  RenderSettings::ambientLight = {0.5f, 0.5f, 0.6f, 1.f};
  RenderSettings::groundColor = {0.2f, 0.8f, 0.2f, 1.f};
  MakeRenderer(Mesh::CreateCube(), Color::White(), Vec3(0.f), Vec3(2.f));  // no light: ambient alone
  struct Case {
    const char* face;
    Vec3 camPos, camEuler;
    float up;
  } cases[] = {{"top", {0, 5, 0}, {90, 0, 0}, 1.f}, {"bottom", {0, -5, 0}, {-90, 0, 0}, -1.f},
               {"front", {0, 0, -5}, {0, 0, 0}, 0.f}, {"side", {5, 0, 0}, {0, -90, 0}, 0.f}};
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(c.camPos, c.camEuler, CameraClearFlags::SolidColor);
    engine->Frame();
    const Color got = render->ReadPixel(kW / 2, kH / 2), want = RenderSettings::AmbientFacing(c.up);
    EXPECT_TRUE(Near(got, want, 0.02f)) << c.face << " face reads " << Describe(got) << ", wants " << Describe(want);
    Destroy(cam->gameObject());
    engine->Frame();
  }
  // From below the ground returns less than the sky gives, in its own hue.
  const Color below = RenderSettings::AmbientBelow();
  EXPECT_LT(below.r, 0.5f * 0.6f);
  EXPECT_GT(below.g, below.r);
}
}  // namespace
