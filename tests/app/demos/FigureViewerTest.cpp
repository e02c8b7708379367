#include <gtest/gtest.h>

#include <set>

#include "app/demos/FigureViewer.h"
#include "figures/Register.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Register.h"
#include "platform/render/Camera.h"
#include "platform/render/Register.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {
struct FigureViewerTest : ::testing::Test {
  void SetUp() override {
    RegisterAnimTypes();
    RegisterFigureTypes();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    engine.AddSystem<AssetDatabase>();
    engine.AddSystem<PhysicsWorld>();
    engine.AddSystem<AnimationSystem>();
    render = engine.AddSystem<RenderSystem>();
  }
  Engine engine{EngineSettings{0, 1.f / 30.f}};
  RenderSystem* render = nullptr;
};

TEST_F(FigureViewerTest, ShowsEveryFigureInSeveralPosesAndDrawsThemInColour) {
  Screen::SetSize(1280, 480);  // the size the picture is taken at, so the figures stand in one row
  RegisterFigureViewerScene(engine);
  ASSERT_TRUE(engine.LoadSceneNow("FigureViewer"));
  std::vector<FigureViewerCycler*> cyclers = FindObjectsOfType<FigureViewerCycler>();
  ASSERT_GE(cyclers.size(), 8u);
  engine.RunSeconds(1.f, 1.f / 30.f);
  // Every figure's animator runs the state it was asked for; neighbours differ.
  std::set<std::string> shown;
  for (FigureViewerCycler* c : cyclers) {
    Animator* a = c->GetComponent<Animator>();
    ASSERT_TRUE(a && a->controller) << c->gameObject()->name;
    EXPECT_EQ(a->currentStateName(), c->currentState()) << c->gameObject()->name;
    shown.insert(c->currentState());
  }
  EXPECT_GE(shown.size(), 5u);
  // Two seconds later each has moved on to its next state.
  engine.RunSeconds(2.f, 1.f / 30.f);
  for (FigureViewerCycler* c : cyclers)
    EXPECT_EQ(c->GetComponent<Animator>()->currentStateName(), c->currentState());

  // Drawn once at the end: software rendering every frame would be slow.
  std::string error;
  if (!render->InitHeadless(1280, 480, &error)) GTEST_SKIP() << "no offscreen GL context: " << error;
  engine.Frame();
  const std::string shot = ::testing::TempDir() + "figure_viewer.png";
  ASSERT_TRUE(render->Screenshot(shot));
  std::cout << "figure viewer screenshot: " << shot << "\n";
  // Saturated part colours show up on screen (the sky, fog and ground are greyish blue).
  const std::vector<uint8_t> px = render->ReadPixels();
  int coloured = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const int r = px[i], g = px[i + 1], b = px[i + 2];
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    coloured += hi - lo > 90;
  }
  EXPECT_GT(coloured, 1280 * 480 / 100);
  // Each figure's torso is drawn where it stands, in its torso's colour (the hue of the
  // lit material; an arm may cover one or two of them in a crouch).
  Camera* camera = FindObjectOfType<Camera>();
  ASSERT_TRUE(camera);
  int matching = 0;
  for (FigureViewerCycler* c : cyclers) {
    Transform* torso = c->transform()->FindDeep("Torso");
    auto* skin = c->gameObject()->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(torso && skin);
    const int sub = 1;  // authored figures keep the type order: sub-mesh 1 is the torso
    const Color want = skin->sharedMaterials()[sub]->color;
    const Vec3 sp = camera->WorldToScreenPoint(torso->position());
    const Color got = render->ReadPixel(int(sp.x), int(sp.y));
    const Vec3 a = glm::normalize(Vec3(want.r, want.g, want.b)), b = glm::normalize(Vec3(got.r, got.g, got.b) + 1e-4f);
    matching += glm::dot(a, b) > 0.97f;
  }
  EXPECT_GE(matching, int(cyclers.size()) - 2);
}
}  // namespace

namespace {
// Stand-ins with the shape of the game's colour assets: a colour asset with a "color"
// field, and a configuration of ten references to them.
class TestColor : public Asset {
  CS_OBJECT(TestColor)
 public:
  Color color;
  void Fields(FieldVisitor& v) override { Visit(v, "color", color); }
};
class TestConfig : public Asset {
  CS_OBJECT(TestConfig)
 public:
  std::string note;
  AssetRef<TestColor> parts[10];
  void Fields(FieldVisitor& v) override {
    Visit(v, "note", note);
    static const char* names[10] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    for (int i = 0; i < 10; ++i) Visit(v, names[i], parts[i]);
  }
};

TEST(FigureViewerColors, ReadsTheTenPartColoursOfAConfigurationWithoutKnowingItsType) {
  Engine engine;
  auto* red = engine.CreateAsset<TestColor>();
  red->color = Color(1.f, 0.f, 0.f, 1.f);
  auto* config = engine.CreateAsset<TestConfig>();
  for (int i = 0; i < 10; i += 2) config->parts[i] = red;
  const std::vector<Color> colors = ReadColorConfiguration(*config);
  ASSERT_EQ(colors.size(), 10u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(colors[size_t(i)], i % 2 == 0 ? red->color : Color::Black()) << i;  // empty: opaque black
  // Something else with asset references is not a configuration.
  EXPECT_TRUE(ReadColorConfiguration(*red).empty());
}

TEST(FigureViewerEvents, PlaysActionsWithoutCallingTheirEvents) {
  RegisterAnimTypes();
  RegisterFigureTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  std::vector<std::string> warnings;
  auto old = Log::SetSink([&](LogLevel l, const std::string& m) {
    if (l == LogLevel::Warning && m.find("operation") != std::string::npos) warnings.push_back(m);
  });
  {
    Engine engine{EngineSettings{0, 1.f / 30.f}};
    engine.AddSystem<AssetDatabase>();
    engine.AddSystem<PhysicsWorld>();
    engine.AddSystem<AnimationSystem>();
    RegisterFigureViewerScene(engine);
    ASSERT_TRUE(engine.LoadSceneNow("FigureViewer"));
    // Until some enemy has played its throw, whose events call the enemy's own operation.
    float thrown = 0.f;
    for (int i = 0; i < 40 && thrown < 2.f; ++i) {
      engine.RunSeconds(0.5f, 1.f / 30.f);
      for (FigureViewerCycler* c : FindObjectsOfType<FigureViewerCycler>())
        if (c->currentState() == "Throw") {
          thrown += 0.5f;
          break;
        }
    }
    EXPECT_GE(thrown, 2.f);
  }
  Log::SetSink(old);
  EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
}

}  // namespace
