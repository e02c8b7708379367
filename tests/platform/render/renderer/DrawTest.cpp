// Frames drawn headless and read back: checked for what they show, not pixel-exact.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OutlineEffect.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/ShapeQuad.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"

namespace {
class DrawTest : public RenderTest {
 protected:
  Camera* MakeCamera(const Vec3& pos, const Vec3& euler, CameraClearFlags flags = CameraClearFlags::SolidColor,
                     Color background = Color::Black()) {
    GameObject* go = GameObject::Create("Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = flags;
    cam->backgroundColor = background;
    return cam;
  }
  MeshRenderer* MakeBox(const Vec3& pos, const Color& c, const char* shader = "Unlit", float size = 1.f) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(Vec3(size));
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Mesh::CreateCube();
    r->SetMaterial(0, Material::Create(shader, c));
    return r;
  }
  // A sun straight down with full-strength shadows over a white lit ground plane of
  // `size` units: shadows lie right under their casters.
  MeshRenderer* MakeSunOverGround(float size) {
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadowStrength = 1.f;
    sun->transform()->SetEulerAngles({90, 0, 0});
    auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    ground->mesh = Mesh::CreatePlane(size);
    ground->SetMaterial(0, Material::Create("Lit", Color::White()));
    return ground;
  }
  Color PixelAt(const Camera* cam, const Vec3& world) {
    const Vec3 s = cam->WorldToScreenPoint(world);
    return render->ReadPixel(int(s.x), int(s.y));
  }
  // How many pixels in [x0, x1) x [y0, y1) are within tolerance of `c`.
  int CountNear(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1, const Color& c, float tol = 0.15f) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
        const uint8_t* p = &px[(size_t(y) * kWidth + size_t(x)) * 4];
        if (Near({p[0] / 255.f, p[1] / 255.f, p[2] / 255.f}, c, tol)) ++n;
      }
    return n;
  }
};

TEST_F(DrawTest, SkyAtTheTopFogTowardsTheHorizon) {
  RequireDevice();
  RenderSettings::skyTopColor = {0.1f, 0.3f, 0.9f, 1.f};
  RenderSettings::skyHorizonColor = {0.9f, 0.5f, 0.9f, 1.f};  // unlike the fog, so the two can be told apart
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.8f, 0.8f, 0.7f, 1.f};
  RenderSettings::fogStartDistance = 5.f;
  RenderSettings::fogEndDistance = 40.f;
  Camera* cam = MakeCamera({0, 1.5f, 0}, {0, 0, 0}, CameraClearFlags::Skybox);
  cam->fieldOfView = 60.f;
  GameObject* ground = GameObject::Create("Ground");
  auto* g = ground->AddComponent<MeshRenderer>();
  g->mesh = Mesh::CreatePlane(2000.f);
  g->SetMaterial(0, Material::Create("Unlit", {0.1f, 0.6f, 0.1f, 1.f}));
  engine->Frame();

  // The top of a view looking level with a 60-degree field of view is 30 degrees up,
  // well into the sky's top colour.
  const Color top = render->ReadPixel(kWidth / 2, kHeight - 1);
  EXPECT_TRUE(Near(top, RenderSettings::skyTopColor, 0.12f)) << Describe(top);
  // Just below the horizon the ground is hundreds of units away: fog colour.
  const Color farGround = render->ReadPixel(kWidth / 2, kHeight / 2 - 3);
  EXPECT_TRUE(Near(farGround, RenderSettings::fogColor)) << Describe(farGround);
  // At the bottom the ground is a few units away and keeps its own colour.
  const Color nearGround = render->ReadPixel(kWidth / 2, 1);
  EXPECT_TRUE(Near(nearGround, {0.1f, 0.6f, 0.1f}, 0.1f)) << Describe(nearGround);
  // Just above the horizon: the sky's horizon colour.
  const Color horizon = render->ReadPixel(kWidth / 2, kHeight / 2 + 2);
  EXPECT_TRUE(Near(horizon, RenderSettings::skyHorizonColor, 0.1f)) << Describe(horizon);

  // A sky material takes over from the settings' gradient.
  Material* skyMat = Material::Create("Sky", {1.f, 1.f, 0.f, 1.f});
  RenderSettings::skybox = skyMat;
  engine->Frame();
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2, kHeight - 1), {1.f, 1.f, 0.f}, 0.12f));
}

TEST_F(DrawTest, ABoxIsDrawnWhereItsProjectionSays) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 2, -6}, {10, 15, 0});
  struct Case {
    Vec3 position;
    Color color;
  } cases[] = {{{-1.5f, 1.f, 2.f}, {1, 0, 0, 1}}, {{2.f, 2.5f, 4.f}, {0, 0, 1, 1}}, {{0.5f, 0.f, 0.f}, {0, 1, 0, 1}}};
  for (const Case& c : cases) MakeBox(c.position, c.color, "Unlit", 0.8f);
  engine->Frame();
  for (const Case& c : cases) {
    const Color px = PixelAt(cam, c.position);
    EXPECT_TRUE(Near(px, c.color)) << "box at " << c.position.x << "," << c.position.y << " reads " << Describe(px);
    // A pixel well outside the box (above it by two sizes) is the background.
    EXPECT_TRUE(Near(PixelAt(cam, c.position + Vec3(0, 1.6f, 0)), Color::Black()));
  }
}

TEST_F(DrawTest, LightShadeAndShadowDarkenTheGround) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 6, -6}, {40, 0, 0});
  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->shadowStrength = 1.f;
  sun->transform()->SetEulerAngles({90, 0, 0});  // straight down
  auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
  ground->mesh = Mesh::CreatePlane(50.f);
  ground->mesh->normals.clear();  // made without normals: shaded from its faces all the same
  ground->SetMaterial(0, Material::Create("Lit", Color::White()));
  MakeBox({0, 2.f, 0}, Color::White(), "Lit", 1.5f);
  engine->Frame();
  const Color shaded = PixelAt(cam, {0, 0, 0});        // under the box
  const Color open = PixelAt(cam, {3.f, 0, 0});        // in the sun
  EXPECT_GT(open.r, shaded.r + 0.3f) << Describe(open) << " vs " << Describe(shaded);
  EXPECT_GT(open.r, 0.95f) << "full sun from straight above";
  // Ambient only in the shadow.
  EXPECT_TRUE(Near(shaded, RenderSettings::ambientLight, 0.08f)) << Describe(shaded);
  light->shadows = false;
  engine->Frame();
  EXPECT_TRUE(Near(PixelAt(cam, {0, 0, 0}), open, 0.05f));
}

TEST_F(DrawTest, ASecondCameraReplacesTheMainView) {
  RequireDevice();
  Camera* main = MakeCamera({0, 0, -5}, {0, 0, 0});
  MakeBox({0, 0, 0}, {1, 0, 0, 1}, "Unlit", 2.f);
  Camera* second = MakeCamera({0, 0, -5}, {0, 180, 0}, CameraClearFlags::SolidColor, {0, 0, 1, 1});
  second->gameObject()->tag = "Untagged";
  second->depth = 1.f;
  engine->Frame();
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2, kHeight / 2), {0, 0, 1})) << "the second camera looks away";
  EXPECT_EQ(render->stats().cameras, 2);
  second->SetEnabled(false);
  engine->Frame();
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2, kHeight / 2), {1, 0, 0}));
  // A camera in a corner viewport draws only there.
  second->SetEnabled(true);
  second->rect = {0.75f, 0.75f, 0.25f, 0.25f};
  engine->Frame();
  EXPECT_TRUE(Near(render->ReadPixel(kWidth - 2, kHeight - 2), {0, 0, 1}));
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2, kHeight / 2), {1, 0, 0}));
  (void)main;
}

TEST_F(DrawTest, CullingMaskHidesLayers) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  MeshRenderer* box = MakeBox({0, 0, 0}, {1, 1, 1, 1}, "Unlit", 2.f);
  box->gameObject()->layer = 5;
  cam->cullingMask = LayerMask{~(1u << 5)};
  engine->Frame();
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2, kHeight / 2), Color::Black()));
  cam->cullingMask = LayerMask::All();
  engine->Frame();
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2, kHeight / 2), Color::White()));
}

// Meshes wholly outside the view are left out of the frame; one that only reaches
// into it is drawn (its inside half shows).
TEST_F(DrawTest, MeshesOutsideTheViewAreNotDrawn) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  cam->fieldOfView = 60.f;
  MakeBox({0, 0, 0}, {1, 0, 0, 1}, "Unlit", 1.f);      // in the middle
  MakeBox({0, 0, -10}, {0, 1, 0, 1}, "Unlit", 1.f);    // behind the camera
  MakeBox({40, 0, 0}, {0, 0, 1, 1}, "Unlit", 1.f);     // far to the right
  MakeBox({0, 0, 2000}, {1, 1, 0, 1}, "Unlit", 1.f);   // past the far plane
  // Centred just outside the left edge of the view, reaching into it.
  const float edge = 5.f * std::tan(glm::radians(30.f)) * float(kWidth) / float(kHeight);
  MakeBox({-edge - 0.4f, 0, 0}, {1, 1, 1, 1}, "Unlit", 2.f);
  engine->Frame();
  EXPECT_EQ(render->stats().culled, 3);
  EXPECT_EQ(render->stats().drawCalls, 2);
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2, kHeight / 2), {1, 0, 0}));
  EXPECT_TRUE(Near(render->ReadPixel(1, kHeight / 2), Color::White()));
}

TEST_F(DrawTest, InstancedVoxelsCostOneDrawCallPerMaterial) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 5, -20}, {15, 0, 0});
  Mesh* cube = Mesh::CreateCube();
  std::vector<Material*> mats = {Material::Create("Unlit", {1, 0, 0, 1}), Material::Create("Unlit", {0, 1, 0, 1}),
                                 Material::Create("Lit", {0, 0, 1, 1})};
  auto drawCallsFor = [&](int perMaterial) {
    std::vector<Mat4> m;
    for (int i = 0; i < perMaterial; ++i)
      m.push_back(glm::scale(glm::translate(Mat4(1.f), Vec3(float(i % 50) * 0.3f - 7.f, float(i / 50) * 0.3f, 0)), Vec3(0.2f)));
    for (Material* mat : mats) render->DrawInstanced(cube, mat, m.data(), nullptr, m.size());
    engine->Frame();
    EXPECT_EQ(render->stats().instances, int64_t(perMaterial) * int64_t(mats.size()));
    return render->stats().drawCalls;
  };
  engine->Frame();
  const int empty = render->stats().drawCalls;
  EXPECT_EQ(drawCallsFor(10), empty + 3);
  EXPECT_EQ(drawCallsFor(3000), empty + 3);
  // The queue is per frame: nothing is drawn twice.
  engine->Frame();
  EXPECT_EQ(render->stats().drawCalls, empty);
  // From parallel arrays, as the debris keeps them: grouped by material id, dead ones
  // left out, unknown ids drawn with the first material.
  {
    std::vector<Mat4> m(6, Mat4(1.f));
    const std::vector<int> ids = {0, 2, 2, 1, 7, 0};
    const std::vector<uint8_t> alive = {1, 1, 0, 1, 1, 1};
    render->DrawInstancedByMaterial(cube, mats, m, ids, alive);
    engine->Frame();
    EXPECT_EQ(render->stats().drawCalls, empty + 3);
    EXPECT_EQ(render->stats().instances, 5);
  }
  // Instances are coloured by their material times their own colour.
  const Vec3 ahead = cam->ScreenPointToRay({kWidth / 2.f, kHeight / 2.f}).GetPoint(15.f);
  const Mat4 one = glm::scale(glm::translate(Mat4(1.f), ahead), Vec3(3.f));
  const Color yellow{1, 1, 0, 1};
  render->DrawInstanced(cube, Material::Create("Unlit", {1, 1, 1, 1}), &one, &yellow, 1);
  engine->Frame();
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2, kHeight / 2), yellow)) << Describe(render->ReadPixel(kWidth / 2, kHeight / 2));
}

// Copies of a closed mesh are drawn front faces only, in the view and in the shadow
// map: the picture is the one all faces give (a wrong winding would show the cubes'
// insides and move their shadows), and fewer fragments are drawn for it.
TEST_F(DrawTest, CopiesOfAClosedMeshLookAsWithEveryFace) {
  RequireDevice();
  render->SetCountingFragments(true);
  MakeCamera({0, 3, -8}, {15, 0, 0}, CameraClearFlags::SolidColor, Color(0.6f, 0.7f, 0.9f, 1.f));
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->shadows = true;
  sun->transform()->SetEulerAngles({50, -35, 0});
  auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
  ground->mesh = Mesh::CreatePlane(40.f);
  ground->SetMaterial(0, Material::Create("Lit", {0.5f, 0.6f, 0.4f, 1.f}));
  Mesh* cube = Mesh::CreateCube();
  ASSERT_TRUE(cube->closed);
  std::vector<Mat4> m;
  for (int i = 0; i < 60; ++i) {
    const Vec3 at(float(i % 10) * 0.8f - 3.6f, 0.6f + float(i / 10) * 0.5f, float(i % 3));
    m.push_back(glm::scale(glm::rotate(glm::translate(Mat4(1.f), at), 0.7f * float(i), glm::normalize(Vec3(1, 2, 3))),
                           Vec3(0.35f)));
  }
  Material* mat = Material::Create("Lit", {0.9f, 0.3f, 0.2f, 1.f});
  auto draw = [&](bool closed, double* overdraw) {
    cube->closed = closed;
    render->DrawInstanced(cube, mat, m.data(), nullptr, m.size());
    engine->Frame();
    *overdraw = render->overdraw();
    return render->ReadPixels();
  };
  double allFaces = 0.0, frontOnly = 0.0;
  const std::vector<uint8_t> every = draw(false, &allFaces), front = draw(true, &frontOnly);
  int differing = 0;
  for (size_t i = 0; i < every.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(every[i + c]) - int(front[i + c])) > 2) {
        ++differing;
        break;
      }
  // A few texels of the shadows' edges may round the other way.
  EXPECT_LT(differing, kWidth * kHeight / 500) << differing << " pixels differ";
  if (allFaces >= 0.0) {
    EXPECT_LT(frontOnly, allFaces);
  }
}

// Copies of a cube are drawn from its 8 corners, each face's colour and light taken
// from the corner its triangles end on: lit, shadowed and fogged, the picture is the
// one the cube's 24 vertices give. A texture needs the whole cube (the corners carry
// no texture coordinates): a white one makes the reference picture.
TEST_F(DrawTest, CopiesOfACubeDrawnFromItsCornersLookAsTheWholeCube) {
  RequireDevice();
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 3.f;
  RenderSettings::fogEndDistance = 25.f;
  RenderSettings::fogColor = {0.7f, 0.75f, 0.85f, 1.f};
  MakeCamera({0, 3, -8}, {15, 0, 0}, CameraClearFlags::SolidColor, Color(0.6f, 0.7f, 0.9f, 1.f));
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->shadows = true;
  sun->transform()->SetEulerAngles({50, -35, 0});
  auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
  ground->mesh = Mesh::CreatePlane(40.f);
  ground->SetMaterial(0, Material::Create("Lit", {0.5f, 0.6f, 0.4f, 1.f}));
  Mesh* cube = Mesh::CreateCube();
  // Turned every way, in rows that shadow the ones behind them and the ground.
  std::vector<Mat4> m;
  for (int i = 0; i < 60; ++i) {
    const Vec3 at(float(i % 10) * 0.8f - 3.6f, 0.6f + float(i / 10) * 0.5f, float(i % 3));
    m.push_back(glm::scale(glm::rotate(glm::translate(Mat4(1.f), at), 0.7f * float(i), glm::normalize(Vec3(1, 2, 3))),
                           Vec3(0.35f)));
  }
  auto* white = engine->CreateAsset<Texture>();  // 1 x 1 white
  const int64_t n = int64_t(m.size());
  for (const char* shader : {"Lit", "Unlit"}) {
    SCOPED_TRACE(shader);
    Material* plain = Material::Create(shader, {0.9f, 0.3f, 0.2f, 1.f});
    Material* textured = plain->Copy();
    textured->texture = white;
    auto draw = [&](Material* material) {
      render->DrawInstanced(cube, material, m.data(), nullptr, m.size());
      engine->Frame();
      return render->ReadPixels();
    };
    const std::vector<uint8_t> reference = draw(textured);
    EXPECT_EQ(render->stats().instanceVertices, 8 * n + 24 * n) << "the shadow map's pass from the corners, the view's whole";
    const std::vector<uint8_t> corners = draw(plain);
    EXPECT_EQ(render->stats().instanceVertices, 8 * n + 8 * n) << "both passes from the corners";
    int differing = 0, maxStep = 0;
    for (size_t i = 0; i < reference.size(); i += 4) {
      int step = 0;
      for (size_t k = 0; k < 3; ++k) step = std::max(step, std::abs(int(reference[i + k]) - int(corners[i + k])));
      differing += step > 1;
      maxStep = std::max(maxStep, step);
    }
    // At most a shadow's edge may round the other way here and there.
    EXPECT_LE(differing, 4) << differing << " pixels differ, by up to " << maxStep << " levels";
  }
}

TEST_F(DrawTest, ScreenTextIsDrawnWhereItIsPlaced) {
  RequireDevice();
  MakeCamera({0, 0, -5}, {0, 0, 0}, CameraClearFlags::SolidColor, Color::White());
  GameObject* go = GameObject::Create("Label");
  auto* label = go->AddComponent<TextLabel>();
  label->text = "HIT 42";
  label->screenSpace = true;
  label->fontSize = 30.f;
  label->color = Color::Black();
  const Vec2 size = label->Measure();
  EXPECT_GT(size.x, 60.f);
  EXPECT_NEAR(size.y, 30.f * 1.17f, 6.f);  // one line, a little taller than the font size
  struct Case {
    TextAlignment alignment;
    float left, right;  // where the ink lies relative to the anchor, as fractions of the width
  } cases[] = {{TextAlignment::Left, 0.f, 1.f}, {TextAlignment::Center, -0.5f, 0.5f}, {TextAlignment::Right, -1.f, 0.f}};
  const Vec2 anchor{160.f, 90.f};
  go->transform()->SetPosition({anchor.x, anchor.y, 0.f});
  for (const Case& c : cases) {
    label->alignment = c.alignment;
    engine->Frame();
    const std::vector<uint8_t> px = render->ReadPixels();
    const int x0 = int(anchor.x + c.left * size.x), x1 = int(anchor.x + c.right * size.x);
    const int y0 = int(anchor.y - size.y / 2), y1 = int(anchor.y + size.y / 2);
    const int inside = CountNear(px, x0, y0, x1, y1, Color::Black(), 0.3f);
    const int total = CountNear(px, 0, 0, kWidth, kHeight, Color::Black(), 0.3f);
    EXPECT_GT(inside, 150) << "alignment " << int(c.alignment);
    EXPECT_GE(inside, total * 95 / 100) << "ink outside the text's box, alignment " << int(c.alignment);
  }
}

TEST_F(DrawTest, WorldTextFacesACameraLookingForward) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  auto* label = GameObject::Create("Label")->AddComponent<TextLabel>();
  label->text = "L";  // an L: ink at the bottom-left, none at the top-right
  label->fontSize = 3.f;
  engine->Frame();
  // The ink of an L lies left of and below the middle of its letter box; mirrored or
  // upside-down text would move it right or up.
  const std::vector<uint8_t> px = render->ReadPixels();
  Vec2 sum{0.f};
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (px[(size_t(y) * kWidth + size_t(x)) * 4] > 128) {
        sum += Vec2(float(x), float(y));
        ++n;
      }
  ASSERT_GT(n, 100);
  const Vec2 centroid = sum / float(n);
  const Vec3 origin = cam->WorldToScreenPoint({0, 0, 0});
  const float cap = 3.f * 0.73f * float(kHeight) / (2.f * 5.f * std::tan(30.f * Mathf::Deg2Rad));  // pixels
  // Ink bounds: the L's box is its advance wide; centred on the origin.
  int minX = kWidth, maxX = 0, minY = kHeight, maxY = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (px[(size_t(y) * kWidth + size_t(x)) * 4] > 128) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_LT(centroid.x, (minX + maxX) * 0.5f) << "mirrored text?";
  EXPECT_LT(centroid.y, (minY + maxY) * 0.5f) << "upside-down text?";
  EXPECT_NEAR((minX + maxX) * 0.5f, origin.x, 0.2f * cap) << "centred on its object";
  EXPECT_NEAR(float(maxY - minY), cap, 0.2f * cap) << "as tall as a capital at that size";
}

TEST_F(DrawTest, TrailIsDrawnBehindAMovingObject) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
  GameObject* mover = GameObject::Create("Mover");
  auto* trail = mover->AddComponent<TrailRenderer>();
  trail->time = 1.f;
  trail->startWidth = trail->endWidth = 0.5f;
  trail->startColor = trail->endColor = {0, 1, 0, 1};
  for (int i = 0; i <= 30; ++i) {  // 0.5 s moving along +X at 6 units a second
    mover->transform()->SetPosition({-3.f + 0.2f * float(i), 0, 0});
    engine->Frame();
  }
  const Vec3 head = mover->transform()->position();
  EXPECT_TRUE(Near(PixelAt(cam, head - Vec3(1.5f, 0, 0)), {0, 1, 0})) << "behind the object";
  EXPECT_TRUE(Near(PixelAt(cam, head - Vec3(4.5f, 0, 0)), {0, 1, 0})) << "the start, 0.5 s old";
  EXPECT_TRUE(Near(PixelAt(cam, head + Vec3(1.f, 0, 0)), Color::Black())) << "nothing ahead";
  EXPECT_TRUE(Near(PixelAt(cam, head + Vec3(-1.5f, 1.f, 0)), Color::Black())) << "only as wide as set";
  // Stopped emitting, it fades: after its time it is gone.
  trail->emitting = false;
  for (int i = 0; i < 70; ++i) engine->Frame();
  EXPECT_TRUE(Near(PixelAt(cam, head - Vec3(1.5f, 0, 0)), Color::Black()));
}

TEST_F(DrawTest, OutlineRimsTheHighlightedObject) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  MeshRenderer* box = MakeBox({0, 0, 0}, {0, 0, 1, 1}, "Unlit", 1.f);
  auto* outline = box->gameObject()->AddComponent<OutlineEffect>();
  outline->outlineColor = {1, 1, 0, 1};
  outline->outlineWidth = 0.15f;
  engine->Frame();
  EXPECT_TRUE(Near(PixelAt(cam, {0, 0, -0.5f}), {0, 0, 1})) << "the object itself is untouched";
  const Color rim = PixelAt(cam, {0.55f, 0, -0.5f});
  EXPECT_TRUE(Near(rim, {1, 1, 0})) << Describe(rim);
  EXPECT_TRUE(Near(PixelAt(cam, {0.9f, 0, -0.5f}), Color::Black()));
  outline->SetEnabled(false);
  engine->Frame();
  EXPECT_TRUE(Near(PixelAt(cam, {0.55f, 0, -0.5f}), Color::Black()));
}

TEST_F(DrawTest, SpritesAndShapesAreTintedAndOutlined) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  GameObject* s = GameObject::Create("Sprite");
  s->transform()->SetPosition({-1.5f, 0, 0});
  auto* sr = s->AddComponent<SpriteRenderer>();  // no picture: a tinted unit square
  sr->color = {1, 0.5f, 0, 1};
  GameObject* q = GameObject::Create("Quad");
  q->transform()->SetPosition({1.5f, 0, 0});
  auto* shape = q->AddComponent<ShapeQuad>();
  shape->width = shape->height = 1.6f;
  shape->cornerRadius = 0.4f;
  shape->color = {0, 1, 1, 1};
  shape->outlineWidth = 0.2f;
  shape->outlineColor = {1, 0, 1, 1};
  engine->Frame();
  EXPECT_TRUE(Near(PixelAt(cam, {-1.5f, 0, 0}), {1, 0.5f, 0}));
  EXPECT_TRUE(Near(PixelAt(cam, {-1.5f + 0.45f, 0.45f, 0}), {1, 0.5f, 0})) << "square corners";
  EXPECT_TRUE(Near(PixelAt(cam, {1.5f, 0, 0}), {0, 1, 1})) << "fill";
  EXPECT_TRUE(Near(PixelAt(cam, {1.5f + 0.7f, 0, 0}), {1, 0, 1})) << "outline along the edge";
  EXPECT_TRUE(Near(PixelAt(cam, {1.5f + 0.78f, 0.78f, 0}), Color::Black())) << "rounded corner left open";
}

TEST_F(DrawTest, SkinnedMeshIsDrawnWhereItsBoneIs) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 0, -8}, {0, 0, 0});
  GameObject* root = GameObject::Create("Figure");
  GameObject* bone = GameObject::Create("Bone", root->transform());
  auto* smr = root->AddComponent<SkinnedMeshRenderer>();
  Mesh* m = Mesh::CreateCube();
  m->boneIndices.assign(m->vertices.size(), 0);
  smr->sharedMesh = m;
  smr->bones = {bone->transform()};
  smr->SetMaterial(0, Material::Create("Unlit", {1, 0, 0, 1}));
  bone->transform()->SetLocalPosition({2, 1, 0});
  engine->Frame();
  EXPECT_TRUE(Near(PixelAt(cam, {2, 1, 0}), {1, 0, 0}));
  EXPECT_TRUE(Near(PixelAt(cam, {0, 0, 0}), Color::Black()));
}

// A skinned figure is skinned once a frame and every pass of that frame (the shadow
// map, the view) draws those vertices: it and its shadow follow the bone from frame to
// frame, each sub-mesh in its own material, and the shadow it left is gone.
TEST_F(DrawTest, ASkinnedMeshAndItsShadowFollowItsBoneEveryFrame) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 6, -6}, {40, 0, 0});
  MakeSunOverGround(50.f);  // the figure's shadow lies under it
  GameObject* root = GameObject::Create("Figure");
  GameObject* bone = GameObject::Create("Bone", root->transform());
  bone->transform()->SetLocalScale(Vec3(1.5f));
  auto* smr = root->AddComponent<SkinnedMeshRenderer>();
  Mesh* m = Mesh::CreateCube();
  m->boneIndices.assign(m->vertices.size(), 0);
  // The front and back faces first, then the sides, top and bottom: out of index order.
  m->subMeshes = {{24, 12}, {0, 24}};
  smr->sharedMesh = m;
  smr->bones = {bone->transform()};
  smr->SetMaterial(0, Material::Create("Unlit", {1, 0, 0, 1}));
  smr->SetMaterial(1, Material::Create("Unlit", {0, 1, 0, 1}));
  for (const float x : {-3.f, 3.f, -3.f}) {
    bone->transform()->SetLocalPosition({x, 2.f, 0.f});
    engine->Frame();
    SCOPED_TRACE("figure at x = " + std::to_string(x));
    EXPECT_TRUE(Near(PixelAt(cam, {x, 2.f, -0.75f}), {1, 0, 0})) << "front face, first sub-mesh";
    EXPECT_TRUE(Near(PixelAt(cam, {x, 2.75f, 0.f}), {0, 1, 0})) << "top face, second sub-mesh";
    const Color under = PixelAt(cam, {x, 0.f, 0.f}), away = PixelAt(cam, {-x, 0.f, 0.f});
    EXPECT_TRUE(Near(under, RenderSettings::ambientLight, 0.08f)) << "in its shadow: " << Describe(under);
    EXPECT_GT(away.r, 0.95f) << "where it stood a frame before, in full sun: " << Describe(away);
  }
}

// The shadow map keeps only this frame's casters: the shadow a caster cast is gone the
// frame it moves away, whether it covered a little of the map (the part drawn is
// cleared) or much of it (the whole map is), while other casters still shadow about.
TEST_F(DrawTest, AShadowGoesWithItsCasterWhateverPartOfTheMapItCovered) {
  RequireDevice();
  // Low, under the casters, looking along the ground.
  Camera* cam = MakeCamera({0, 2, -6}, {10, 0, 0});
  MakeSunOverGround(200.f)->castShadows = false;
  const Vec3 spot{0.f, 0.f, 10.f};
  // Two small casters either side keep the spot inside the part of the map that is
  // looked up, so a depth left there would show.
  for (const float x : {-6.f, 6.f}) MakeBox({x, 4.f, spot.z}, Color::White(), "Lit");
  struct Case {
    const char* what;
    Vec3 size;  // the caster's, 8 units over the spot
  };
  for (const Case& c : {Case{"a box", {1.5f, 1.5f, 1.5f}}, Case{"a slab over a third of the map", {44.f, 0.2f, 44.f}}}) {
    SCOPED_TRACE(c.what);
    MeshRenderer* caster = MakeBox({0.f, 8.f, spot.z + c.size.z * 0.5f - 1.f}, Color::White(), "Lit");
    caster->transform()->SetLocalScale(c.size);
    engine->Frame();
    const Color under = PixelAt(cam, spot);
    EXPECT_TRUE(Near(under, RenderSettings::ambientLight, 0.08f)) << "in its shadow: " << Describe(under);
    caster->transform()->SetPosition({300.f, 8.f, 0.f});  // far outside the map
    engine->Frame();
    const Color after = PixelAt(cam, spot);
    EXPECT_GT(after.r, 0.95f) << "the caster has gone: " << Describe(after);
    DestroyImmediate(caster->gameObject());
    engine->Frame();
  }
}

// A caster is drawn into the shadow map only if its shadow may fall where the camera
// looks: one above the view whose shadow lies on the ground in sight still shadows it,
// one behind the camera costs no draw at all.
TEST_F(DrawTest, CastersOutOfSightShadowOnlyWhatIsInSight) {
  RequireDevice();
  // Low, looking along the ground: the view reaches 20 degrees up.
  Camera* cam = MakeCamera({0, 2, -6}, {10, 0, 0});
  MakeSunOverGround(200.f)->castShadows = false;
  engine->Frame();
  const int alone = render->stats().drawCalls;
  const Color open = PixelAt(cam, {0.f, 0.f, 10.f});
  EXPECT_GT(open.r, 0.95f) << Describe(open);

  // 32 degrees up from the camera: out of the view, its shadow straight below it in it.
  MeshRenderer* above = MakeBox({0.f, 12.f, 10.f}, Color::White(), "Lit", 1.5f);
  engine->Frame();
  EXPECT_GT(cam->WorldToScreenPoint(above->transform()->position() - Vec3(0, 0.75f, 0)).y, float(kHeight))
      << "the caster itself is out of sight";
  const Color under = PixelAt(cam, {0.f, 0.f, 10.f});
  EXPECT_TRUE(Near(under, RenderSettings::ambientLight, 0.08f)) << "its shadow is in sight: " << Describe(under);
  DestroyImmediate(above->gameObject());

  // Behind the camera, its shadow behind it too: neither the view nor the map draws it.
  MakeBox({0.f, 3.f, -20.f}, Color::White(), "Lit", 1.5f);
  engine->Frame();
  EXPECT_EQ(render->stats().drawCalls, alone);
}

// The casters are kept in a few groups and a ground takes the shadow look-up only about
// each group's shadow: with more casters than groups, in two clusters far apart, every
// one still shadows the ground under it, and the ground beside them is in the sun.
TEST_F(DrawTest, EveryCasterOfTwoClustersShadowsTheGroundUnderIt) {
  RequireDevice(1280, 720);  // big enough that the ground between the clusters is cut out
  Camera* cam = MakeCamera({0, 6, -6}, {40, 0, 0});
  MakeSunOverGround(50.f)->castShadows = false;
  const std::vector<float> xs = {-8.5f, 7.f, -5.5f, 8.5f, -7.f, 5.5f};  // out of order on purpose
  for (const float x : xs) MakeBox({x, 2.f, 2.f}, Color::White(), "Lit");
  engine->Frame();
  for (const float x : xs) {
    SCOPED_TRACE("caster at x = " + std::to_string(x));
    const Color under = PixelAt(cam, {x, 0.f, 2.f}), beside = PixelAt(cam, {x, 0.f, 3.5f});
    EXPECT_TRUE(Near(under, RenderSettings::ambientLight, 0.08f)) << "under it: " << Describe(under);
    EXPECT_GT(beside.r, 0.95f) << "beside it: " << Describe(beside);
  }
  EXPECT_GT(PixelAt(cam, {0.f, 0.f, 2.f}).r, 0.95f) << "between the clusters";
}

TEST_F(DrawTest, ScreenshotIsWrittenTopRowFirst) {
  RequireDevice();
  MakeCamera({0, 0, -5}, {0, 0, 0});
  auto* top = GameObject::Create("Top")->AddComponent<ShapeQuad>();
  top->transform()->SetPosition({0, 50, 0});  // a huge quad covering the upper half
  top->width = top->height = 100.f;
  top->color = {1, 0, 0, 1};
  engine->Frame();
  const std::string path = testing::TempDir() + "render_shot.png";
  ASSERT_TRUE(render->Screenshot(path));
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string error;
  ASSERT_TRUE(Image::Load(path, w, h, px, error)) << error;  // loads rows bottom-up again
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  EXPECT_EQ(px[(size_t(h - 1) * size_t(w)) * 4], 255) << "top row red";
  EXPECT_EQ(px[0], 0) << "bottom row black";
  EXPECT_FALSE(render->Screenshot("/nonexistent-dir/x.png"));
}
}  // namespace

namespace {
TEST_F(DrawTest, AMeshWithBadIndicesIsReportedOnceAndStillDrawn) {
  RequireDevice();
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  MeshRenderer* r = MakeBox({0, 0, 0}, {1, 0, 0, 1});
  Mesh* broken = r->mesh->Copy();
  broken->assetPath = "meshes/broken.json";
  broken->indices[4] = 9999;
  broken->indices[5] = -3;
  r->mesh = broken;
  std::vector<std::string> errors;
  auto old = Log::SetSink([&](LogLevel l, const std::string& s) {
    if (l == LogLevel::Error) errors.push_back(s);
  });
  engine->Frame();
  engine->Frame();
  Log::SetSink(old);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("meshes/broken.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("indices[4] is 9999"), std::string::npos) << errors[0];
  EXPECT_TRUE(Near(PixelAt(cam, {0.2f, -0.2f, -0.5f}), {1, 0, 0})) << "the other faces still draw";
}
}  // namespace

namespace {
// An interface camera: orthographic, drawn over the world, seeing only its layer; among
// blended things the sorting order wins over distance.
TEST_F(DrawTest, InterfaceCameraDrawsSortedSpritesOverTheWorld) {
  RequireDevice();
  Camera* world = MakeCamera({0, 0, -5}, {0, 0, 0});
  MakeBox({0, 0, 0}, {1, 0, 0, 1}, "Unlit", 2.f);
  Camera* ui = MakeCamera({100, 0, -10}, {0, 0, 0}, CameraClearFlags::Depth);
  ui->gameObject()->tag = "UICamera";
  ui->orthographic = true;
  ui->orthographicSize = 2.f;
  ui->depth = 5.f;
  ui->cullingMask = LayerMask{1u << 5};
  world->cullingMask = LayerMask{~(1u << 5)};
  auto sprite = [&](float z, int order, Color c) {
    GameObject* go = GameObject::Create("Icon");
    go->layer = 5;
    go->transform()->SetPosition({100, 0, z});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->color = c;
    sr->sortingOrder = order;
    return sr;
  };
  sprite(-5.f, 0, {0, 0, 1, 1});  // nearer, but a lower order
  SpriteRenderer* back = sprite(0.f, 1, {0, 1, 0, 1});
  engine->Frame();
  const Color centre = render->ReadPixel(kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Near(centre, {0, 1, 0})) << Describe(centre);
  // Beside the icons the world camera's picture shows through.
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2 + 28, kHeight / 2), {1, 0, 0}));
  back->sortingOrder = -1;
  engine->Frame();
  EXPECT_TRUE(Near(render->ReadPixel(kWidth / 2, kHeight / 2), {0, 0, 1}));
}

// A curtain (a backdrop that hides what is below it) leaves out the interface sorted
// under it, a text and a shape alike, while the world camera's picture still shows
// dimmed through its colour; what sorts above the curtain is drawn over it.
TEST_F(DrawTest, ACurtainHidesTheInterfaceUnderItButNotTheWorld) {
  RequireDevice();
  Camera* world = MakeCamera({0, 0, -5}, {0, 0, 0});
  MakeBox({0, 0, 0}, {1, 0, 0, 1}, "Unlit", 4.f);
  Camera* ui = MakeCamera({100, 0, -10}, {0, 0, 0}, CameraClearFlags::Depth);
  ui->gameObject()->tag = "UICamera";
  ui->orthographic = true;
  ui->orthographicSize = 2.f;
  ui->depth = 5.f;
  ui->cullingMask = LayerMask{1u << 5};
  world->cullingMask = LayerMask{~(1u << 5)};
  auto quad = [&](float x, float size, int order, Color c) {
    GameObject* go = GameObject::Create("Quad");
    go->layer = 5;
    go->transform()->SetPosition({100 + x, 0, 0});
    auto* q = go->AddComponent<ShapeQuad>();
    q->width = q->height = size;
    q->color = c;
    q->sortingOrder = order;
    return q;
  };
  quad(-1.f, 0.8f, 60, {0, 1, 0, 1});  // a panel of the screen under the curtain
  GameObject* label = GameObject::Create("Label");
  label->layer = 5;
  label->transform()->SetPosition({100, 0, 0});
  auto* text = label->AddComponent<TextLabel>();
  text->text = "MMMM";
  text->fontSize = 0.6f;
  text->color = {0, 0, 1, 1};
  text->sortingOrder = 61;
  quad(1.f, 0.8f, 115, {1, 1, 1, 1});  // the covering screen's own button
  ShapeQuad* curtain = quad(0.f, 20.f, 110, {0, 0, 0, 0.7f});
  curtain->hidesBelow = true;

  const Vec3 panel = ui->WorldToScreenPoint({99, 0, 0});
  const Vec3 button = ui->WorldToScreenPoint({101, 0, 0});
  const Color dimWorld{0.3f, 0, 0, 1};
  engine->Frame();
  std::vector<uint8_t> px = render->ReadPixels();
  EXPECT_TRUE(Near(render->ReadPixel(int(panel.x), int(panel.y)), dimWorld))
      << "the panel under the curtain is not drawn: " << Describe(render->ReadPixel(int(panel.x), int(panel.y)));
  const int labelBlue = CountNear(px, kWidth / 2 - 40, kHeight / 2 - 20, kWidth / 2 + 40, kHeight / 2 + 20, {0, 0, 0.3f}, 0.08f);
  EXPECT_EQ(labelBlue, 0) << "the text under the curtain shows through";
  EXPECT_TRUE(Near(render->ReadPixel(int(button.x), int(button.y)), Color::White()));

  // A backdrop that only dims lets the screen under it show through.
  curtain->hidesBelow = false;
  engine->Frame();
  px = render->ReadPixels();
  EXPECT_TRUE(Near(render->ReadPixel(int(panel.x), int(panel.y)), {0, 0.3f, 0}));
  EXPECT_GT(CountNear(px, kWidth / 2 - 40, kHeight / 2 - 20, kWidth / 2 + 40, kHeight / 2 + 20, {0, 0, 0.3f}, 0.08f), 0);
}
}  // namespace
