// The interface at the screen shapes phones, tablets and desktops have: the one size
// rule of the interface camera, anchors measured from the safe area, covers that fill
// the whole window, groups fitted into what is left, and text that shrinks to its box.
#include <gtest/gtest.h>

#include "platform/render/ShapeQuad.h"
#include "platform/render/TextLabel.h"
#include "ui/InterfaceScale.h"
#include "ui/ScreenAnchor.h"
#include "ui/ScreenCover.h"
#include "ui/ScreenFit.h"
#include "ui/UiFixture.h"

namespace uitest {
namespace {

struct ScreenShapesTest : ::testing::Test, UiScene {
  InterfaceScale* rule = nullptr;
  void SetUp() override {
    MakeCameras();
    rule = uiCamera->gameObject()->AddComponent<InterfaceScale>();
  }
  void TearDown() override { Screen::SetSafeArea({}); }
  void Shape(int w, int h, SafeAreaInsets insets = {}) {
    Screen::SetSize(w, h);
    Screen::SetSafeArea(insets);
    Frame();
  }
  void Frame() { engine.Frame(); }
  template <class T>
  T* Make(const std::function<void(T*)>& setup, Vec3 at = {0.f, 500.f, 10.f}) {
    GameObject* proto = GameObject::CreatePrototype("Piece");
    proto->transform()->SetPosition(at);
    setup(proto->AddComponent<T>());
    return Instantiate(proto)->template GetComponent<T>();
  }
};

TEST_F(ScreenShapesTest, TheReferencePhoneFitsTheSafeAreaTurnedTheWindowsWay) {
  struct Case {
    int w, h;
    SafeAreaInsets insets;
    float pixelsPerUnit;
  } cases[] = {
      {720, 1280, {}, 100.f},             // the reference: 7.2 x 12.8 units
      {720, 1600, {}, 100.f},             // a taller phone: same size, more room
      {1080, 2340, {}, 150.f},
      {1170, 2532, {0, 47, 0, 34}, 162.5f},  // the notch's inset leaves the width to decide
      {768, 1024, {}, 80.f},              // a tablet is held to its long side
      {1280, 720, {}, 100.f},             // landscape: the short side is the reference's
      {2340, 1080, {132, 0, 132, 0}, 150.f},  // the short side decides, not the 2076 left across
      {800, 600, {}, 62.5f},
  };
  for (const Case& c : cases) {
    Shape(c.w, c.h, c.insets);
    EXPECT_NEAR(rule->PixelsPerUnit(), c.pixelsPerUnit, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(uiCamera->orthographicSize, float(c.h) * 0.5f / c.pixelsPerUnit, 1e-3f) << c.w << "x" << c.h;
  }
}

TEST_F(ScreenShapesTest, AnchorsKeepToTheSafeAreaAndCoversFillTheWindow) {
  ScreenAnchor* corner = Make<ScreenAnchor>([](ScreenAnchor* a) {
    a->top = 0.5f;
    a->left = 0.5f;
  });
  ScreenAnchor* loose = Make<ScreenAnchor>([](ScreenAnchor* a) {
    a->top = 0.5f;
    a->safeArea = false;
  });
  GameObject* backdrop = GameObject::CreatePrototype("Backdrop");
  backdrop->transform()->SetPosition({0.f, 500.f, 10.f});
  backdrop->AddComponent<ShapeQuad>();
  backdrop->AddComponent<BoxCollider>();
  backdrop->AddComponent<ScreenCover>()->margin = 0.f;
  GameObject* cover = Instantiate(backdrop);

  Shape(1170, 2532, {0, 47, 0, 34});
  const float ppu = 162.5f, halfH = 2532.f * 0.5f / ppu, halfW = 1170.f * 0.5f / ppu;
  EXPECT_NEAR(corner->transform()->position().y, 500.f + halfH - 47.f / ppu - 0.5f, 1e-3f);
  EXPECT_NEAR(corner->transform()->position().x, -halfW + 0.5f, 1e-3f);
  EXPECT_NEAR(loose->transform()->position().y, 500.f + halfH - 0.5f, 1e-3f) << "measured from the window";
  EXPECT_NEAR(cover->GetComponent<ShapeQuad>()->height, 2.f * halfH, 1e-3f);
  EXPECT_NEAR(cover->GetComponent<ShapeQuad>()->width, 2.f * halfW, 1e-3f);
  EXPECT_NEAR(cover->GetComponent<BoxCollider>()->size.x, 2.f * halfW, 1e-3f);

  Shape(2340, 1080, {132, 0, 132, 0});  // the same objects after the phone is turned
  const float p2 = 150.f;  // 1080 / 7.2: the short side decides here
  EXPECT_NEAR(corner->transform()->position().x, -2340.f * 0.5f / p2 + 132.f / p2 + 0.5f, 1e-3f);
  EXPECT_NEAR(cover->GetComponent<ShapeQuad>()->width, 2340.f / p2, 1e-3f);
  EXPECT_NEAR(cover->GetComponent<ShapeQuad>()->height, 1080.f / p2, 1e-3f);
}

TEST_F(ScreenShapesTest, AnAnchorTakesItsWideDistancesInLandscapeAndBackWhenTurned) {
  ScreenAnchor* a = Make<ScreenAnchor>(
      [](ScreenAnchor* x) {
        x->bottom = 3.f;    // portrait: above the bottom, x as authored
        x->wideBottom = 1.f;  // landscape: low on the right
        x->wideRight = 2.f;
      },
      {0.5f, 500.f, 10.f});
  Shape(720, 1280);
  EXPECT_NEAR(a->transform()->position().y, 500.f - 6.4f + 3.f, 1e-3f);
  EXPECT_NEAR(a->transform()->position().x, 0.5f, 1e-3f);
  Shape(1280, 720);
  EXPECT_NEAR(a->transform()->position().y, 500.f - 3.6f + 1.f, 1e-3f);
  EXPECT_NEAR(a->transform()->position().x, 6.4f - 2.f, 1e-3f);
  Shape(720, 1280);  // turned back: x returns to where it was authored
  EXPECT_NEAR(a->transform()->position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(a->transform()->position().y, 500.f - 6.4f + 3.f, 1e-3f);
}

TEST_F(ScreenShapesTest, AGroupKeepsItsSizeWhereItFitsAndShrinksWhereItDoesNot) {
  ScreenFit* fit = Make<ScreenFit>([](ScreenFit* f) {
    f->width = 7.f;
    f->height = 12.f;
    f->bottom = 0.8f;  // a band kept free for a piece anchored at the bottom
  });
  struct Case {
    int w, h;
    float scale;
  } cases[] = {
      {720, 1280, 1.f},                      // 12.8 - 0.8 = 12 units of room
      {720, 1600, 1.f},                      // never grows
      {1280, 720, (7.2f - 0.8f) / 12.f},     // landscape: the height decides
      {768, 1024, 1.f},
  };
  for (const Case& c : cases) {
    Shape(c.w, c.h);
    EXPECT_NEAR(fit->scale(), c.scale, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(fit->transform()->localScale().x, c.scale, 1e-3f);
    // Centred in the room above the free band.
    EXPECT_NEAR(fit->transform()->position().y, 500.f + 0.4f, 1e-3f) << c.w << "x" << c.h;
  }
}

TEST_F(ScreenShapesTest, TextWiderThanItsBoxShrinksToFit) {
  GameObject* go = GameObject::Create("Label");
  auto* label = go->AddComponent<TextLabel>();
  label->text = "COLOUR SYMBOLS: OFF";
  label->fontSize = 0.42f;
  const float natural = label->Measure().x;
  label->maxWidth = natural * 0.5f;
  EXPECT_NEAR(label->Measure().x, natural * 0.5f, 1e-3f);
  EXPECT_NEAR(label->DrawnFontSize(), 0.21f, 1e-3f);
  Vec2 inkMin, inkMax;
  label->MeasureInk(inkMin, inkMax);
  EXPECT_LE(inkMax.x - inkMin.x, natural * 0.5f + 1e-3f);
  label->maxWidth = natural * 2.f;  // room to spare: drawn as authored
  EXPECT_FLOAT_EQ(label->DrawnFontSize(), 0.42f);
}

}  // namespace
}  // namespace uitest
