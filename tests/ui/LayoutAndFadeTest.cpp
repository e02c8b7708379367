// Screen anchors in portrait and landscape, the screen fader on real time, and the
// small scene helpers (billboards, auto-destroy, text from a shared number, named
// effect sequences).
#include <gtest/gtest.h>

#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "platform/core/Operations.h"
#include "platform/render/ShapeQuad.h"
#include "platform/render/TextLabel.h"
#include "platform/services/FeedbackPlayer.h"
#include "ui/AutoDestroy.h"
#include "ui/CameraBillboard.h"
#include "ui/PlayChildFeedbackByName.h"
#include "ui/ScreenAnchor.h"
#include "ui/UIScreenFader.h"
#include "ui/UiFixture.h"
#include "ui/UpdateTextFromVariable.h"

namespace uitest {
namespace {

struct LayoutTest : ::testing::Test, UiScene {
  void SetUp() override { MakeCameras(); }
  // An anchored object starting at (0.5, 500.5, 10); its anchor is set up before it
  // wakes, as scene data would be.
  ScreenAnchor* Anchored(float top, float bottom, float left, float right, float verticalCenter = -1.f) {
    GameObject* go = GameObject::CreatePrototype("Anchored");
    go->transform()->SetPosition({0.5f, 500.5f, 10.f});
    auto* a = go->AddComponent<ScreenAnchor>();
    a->top = top, a->bottom = bottom, a->left = left, a->right = right, a->verticalCenter = verticalCenter;
    GameObject* live = Instantiate(go);
    return live->GetComponent<ScreenAnchor>();
  }
};

TEST_F(LayoutTest, AnchorsPinToTheEdgesTopOverBottomLeftOverRight) {
  // Portrait 720 x 1280: the UI camera sees x in [-3.6, 3.6], y in [493.6, 506.4].
  struct Case {
    float top, bottom, left, right, verticalCenter;
    Vec2 expected;
  } cases[] = {
      {1.f, -1.f, -1.f, -1.f, -1.f, {0.5f, 505.4f}},    // top only
      {-1.f, 2.f, -1.f, -1.f, -1.f, {0.5f, 495.6f}},    // bottom only
      {1.f, 2.f, 0.5f, 0.7f, -1.f, {-3.1f, 505.4f}},    // both pairs: top and left win
      {-1.f, -1.f, -1.f, 0.7f, -1.f, {2.9f, 500.5f}},   // right only
      {-1.f, -1.f, -1.f, -1.f, 1.f, {0.5f, 502.2f}},    // half way up, then 1 lower
      {0.f, -1.f, 0.f, -1.f, 1.f, {-3.6f, 506.4f}},     // 0 is a distance; top beats the centre
  };
  for (const Case& c : cases) {
    ScreenAnchor* a = Anchored(c.top, c.bottom, c.left, c.right, c.verticalCenter);
    const Vec3 p = a->transform()->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.top << " " << c.bottom << " " << c.left << " " << c.right;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.top << " " << c.bottom << " " << c.left << " " << c.right;
    EXPECT_FLOAT_EQ(p.z, 10.f) << "depth is left as authored";
  }
}

TEST_F(LayoutTest, AnAnchorFollowsTheScreenIntoLandscapeAndAllUnusedNeverMoves) {
  ScreenAnchor* corner = Anchored(1.f, -1.f, -1.f, 1.f);
  ScreenAnchor* still = Anchored(-1.f, -1.f, -1.f, -1.f);
  still->lookAtCamera = true;
  Frame();
  EXPECT_NEAR(corner->transform()->position().x, 2.6f, 1e-3f);
  Screen::SetSize(1280, 720);  // the window turned: 22.76 x 12.8 units
  Frame();
  EXPECT_NEAR(corner->transform()->position().x, 6.4f * 1280.f / 720.f - 1.f, 1e-3f);
  EXPECT_NEAR(corner->transform()->position().y, 505.4f, 1e-3f);
  EXPECT_EQ(still->transform()->position(), Vec3(0.5f, 500.5f, 10.f));
  // It still turns to face the camera when asked: its forward points at the camera.
  const Vec3 toCamera = glm::normalize(uiCamera->transform()->position() - still->transform()->position());
  EXPECT_GT(glm::dot(still->transform()->forward(), toCamera), 0.999f);
}

TEST_F(LayoutTest, WithoutAnyCameraAnAnchorLeavesItsObjectAlone) {
  DestroyImmediate(uiCamera->gameObject());
  ScreenAnchor* a = Anchored(1.f, -1.f, 1.f, -1.f);
  Frame();
  EXPECT_EQ(a->transform()->position(), Vec3(0.5f, 500.5f, 10.f));
}

// A fader object with its full-screen quad, switched off as the scene holds it.
struct FadeTest : ::testing::Test, UiScene {
  UIScreenFader* fader = nullptr;
  ShapeQuad* quad = nullptr;
  void Make(UIScreenFadeType type, float time) {
    GameObject* go = GameObject::Create("Fade");
    go->SetActive(false);
    fader = go->AddComponent<UIScreenFader>();
    fader->fadeType = type;
    fader->time = time;
    GameObject* q = GameObject::Create("Quad", go->transform());
    q->SetActive(false);  // the fader switches its quad on
    quad = q->AddComponent<ShapeQuad>();
    quad->color = Color(0.1f, 0.2f, 0.3f, 1.f);
  }
  // Real seconds until the quad's alpha first satisfies `done`, stepping frames.
  template <class F>
  float Until(F done, float limit = 5.f) {
    const float start = Time::unscaledTime();
    while (!done() && Time::unscaledTime() - start < limit) Frame();
    return Time::unscaledTime() - start;
  }
};

TEST_F(FadeTest, AFadeInHoldsCoveredHalfASecondThenClearsOnRealTimeAndSwitchesItselfOff) {
  Make(UIScreenFadeType::In, 0.4f);
  Time::SetTimeScale(0.2f);  // slow motion does not slow a fade
  GameObject* go = fader->gameObject();
  go->SetActive(true);
  EXPECT_TRUE(quad->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(quad->color.a, 1.f);
  const float covered = Until([&] { return quad->color.a < 1.f; });
  EXPECT_NEAR(covered, 0.5f, 2.5f * kDt) << "covered for half a second first";
  const float total = covered + Until([&] { return !go->activeSelf(); });
  EXPECT_NEAR(total, 0.5f + 0.4f, 2.5f * kDt);
  EXPECT_NEAR(quad->color.a, 0.f, 1e-4f);
  EXPECT_FLOAT_EQ(quad->color.r, 0.1f) << "only the alpha changes";
  // Switched on again, it plays again from covered.
  go->SetActive(true);
  EXPECT_FLOAT_EQ(quad->color.a, 1.f);
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(quad->color.a, 1.f);
  RunFor(0.8f);
  EXPECT_FALSE(go->activeSelf());
  Time::SetTimeScale(1.f);
}

TEST_F(FadeTest, AFadeOutCoversTheScreenOnRealTimeAndStays) {
  Make(UIScreenFadeType::Out, 0.5f);
  Time::SetTimeScale(0.2f);
  fader->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(quad->color.a, 0.f);
  const float took = Until([&] { return quad->color.a >= 1.f; });
  EXPECT_NEAR(took, 0.5f, 2.5f * kDt);
  RunFor(1.f);
  EXPECT_FLOAT_EQ(quad->color.a, 1.f);
  EXPECT_TRUE(fader->gameObject()->activeSelf());
  Time::SetTimeScale(1.f);
}

struct HelperTest : ::testing::Test, UiScene {
  void SetUp() override { MakeCameras(); }
};

TEST_F(HelperTest, BillboardsAreRemovedOnTheTutorialLevelsAndFaceTheCameraLater) {
  for (int level : {0, 1, 2}) {
    GameManager::Instance()->LevelIndex = level;
    GameObject* go = GameObject::Create("Label");
    go->transform()->SetPosition({0.f, 0.f, 20.f});
    go->AddComponent<CameraBillboard>();
    Ref<GameObject> ref(go);
    Frame();
    if (level <= 1) {
      // Switched off in the frame it would first be drawn, gone at its end.
      EXPECT_TRUE(ref.get() == nullptr) << level;
      continue;
    }
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_GT(glm::dot(go->transform()->forward(), -mainCamera->transform()->forward()), 0.999f);
    EXPECT_NEAR(go->transform()->localScale().x, 20.f * 0.05f, 1e-4f) << "the size grows with the distance";
    DestroyImmediate(mainCamera->gameObject());
    Frame(2);
    EXPECT_TRUE(ref.get() == nullptr) << "without its camera a billboard removes itself";
  }
}

TEST_F(HelperTest, AutoDestroyCountsGameTime) {
  GameObject* go = GameObject::Create("Effect");
  go->AddComponent<AutoDestroy>()->maxLifeSeconds = 1.f;
  Ref<GameObject> ref(go);
  Time::SetTimeScale(0.5f);
  RunFor(1.5f);  // 0.75 s of game time
  EXPECT_NE(ref.get(), nullptr);
  RunFor(0.6f);
  EXPECT_EQ(ref.get(), nullptr);
  Time::SetTimeScale(1.f);
}

TEST_F(HelperTest, TextFollowsASharedNumberInItsPlainForm) {
  auto* var = db->Load<FloatVariable>("variables/PlayerBullets.json");
  ASSERT_NE(var, nullptr);
  GameObject* go = GameObject::Create("Count");
  auto* label = go->AddComponent<TextLabel>();
  go->AddComponent<UpdateTextFromVariable>()->floatVar = var;
  for (auto [value, text] : {std::pair{3.f, "3"}, {2.5f, "2.5"}, {0.f, "0"}, {-1.f, "-1"}, {12345.f, "12345"}}) {
    var->value = value;
    Frame();
    EXPECT_EQ(label->text, text);
  }
}

TEST_F(HelperTest, NamedEffectSequencesPlayEveryActiveChildOfThatName) {
  GameObject* root = GameObject::Create("Root");
  auto* player = root->AddComponent<PlayChildFeedbackByName>();
  auto child = [&](const char* name, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    auto* f = g->AddComponent<FeedbackPlayer>();
    FeedbackStep step;
    step.type = FeedbackType::ScalePunch;
    step.duration = 1.f;
    f->feedbacks.push_back(step);
    return f;
  };
  FeedbackPlayer* a = child("Pop", root->transform());
  FeedbackPlayer* b = child("Pop", a->transform());
  FeedbackPlayer* other = child("Popper", root->transform());
  FeedbackPlayer* hidden = child("Pop", root->transform());
  hidden->gameObject()->SetActive(false);
  Frame();
  player->PlayChildFeedback("Nothing");
  Frame();
  EXPECT_FALSE(a->IsPlaying() || b->IsPlaying() || other->IsPlaying());
  ASSERT_TRUE(Operations::Invoke(root, "PlayChildFeedback", OpArg{std::string("Pop")}));
  Frame();
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_FALSE(other->IsPlaying()) << "names match exactly";
  EXPECT_FALSE(hidden->IsPlaying()) << "inactive children are skipped";
}

}  // namespace
}  // namespace uitest
