// The thrown-prop warning: wired to the thrown channel as scene data wires it, it
// shows while the prop flies, with an arrow only in the outer fifth of the screen on
// the prop's side, and hides once the prop breaks.
#include <gtest/gtest.h>

#include "characters/AuthoredFixture.h"
#include "flow/Player.h"
#include "platform/core/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/services/EventChannel.h"
#include "platform/services/EventChannelListener.h"
#include "props/DangerUI.h"
#include "props/PropFixture.h"

using namespace proptest;

namespace {

struct DangerUITest : chartest::AuthoredScene {
  DangerUI* ui = nullptr;
  ObjectEventChannel* thrown = nullptr;
  Camera* camera = nullptr;

  DangerUITest() {
    Screen::SetSize(720, 1280);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0.f, 1.f, 0.f});  // looking along +Z

    thrown = engine.CreateAsset<ObjectEventChannel>();
    GameObject* g = GameObject::Create("Danger");
    g->SetActive(false);
    ui = g->AddComponent<DangerUI>();
    ui->content = GameObject::Create("Content", g->transform());
    ui->leftArrow = GameObject::Create("Left", g->transform());
    ui->rightArrow = GameObject::Create("Right", g->transform());
    // The listener sits on an object that is always active, as in the game scene.
    GameObject* wiring = GameObject::Create("Wiring");
    wiring->SetActive(false);  // it subscribes when enabled
    auto* l = wiring->AddComponent<EventChannelListener>();
    l->channel = thrown;
    OperationCall call;
    call.target = ui;
    call.operation = "Show";
    l->response.calls.push_back(call);
    wiring->SetActive(true);
    Run(0.05f);
  }
  bool On(const Ref<GameObject>& g) const { return g->activeInHierarchy(); }
};

TEST_F(DangerUITest, ArrowsShowOnlyInTheOuterFifthOnThePropsSide) {
  Throwable* t = MakeThrowable(BoxModel({4.f, 4.f, 4.f}, {1.f, 1.f, 1.f}), {0.f, 1.f, 20.f});
  Run(0.05f);
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  thrown->Raise(t->gameObject());
  Run(0.05f);
  EXPECT_EQ(ui->target(), t);
  struct Case {
    float viewportX;
    bool left, right;
  } cases[] = {{0.5f, false, false}, {0.1f, true, false}, {0.25f, false, false},
               {0.75f, false, false}, {0.9f, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewportX);
    const Ray r = camera->ScreenPointToRay({c.viewportX * 720.f, 640.f});
    t->transform()->SetPosition(r.origin + r.direction * 20.f);
    Run(0.05f);
    EXPECT_TRUE(On(ui->content));
    EXPECT_EQ(On(ui->leftArrow), c.left);
    EXPECT_EQ(On(ui->rightArrow), c.right);
  }
  t->Destruct(true, t->transform()->position(), Vec3(0.f), false);
  Run(0.05f);
  Run(0.05f);
  EXPECT_EQ(ui->target(), nullptr);
  EXPECT_FALSE(On(ui->content));
  EXPECT_FALSE(On(ui->leftArrow));
  EXPECT_FALSE(On(ui->rightArrow));
}

// A throw that ends without a hit (the player has moved on) takes its warning with it.
TEST_F(DangerUITest, AnEndedThrowTakesItsWarningWithIt) {
  GameObject* player = GameObject::Create("Player");
  player->AddComponent<Player>();
  GameObject* hand = GameObject::Create("Hand");
  hand->transform()->SetPosition({0.f, 2.f, 14.f});
  Throwable* t = MakeThrowable(BoxModel({4.f, 4.f, 4.f}, {1.f, 1.f, 1.f}, 0.1f, true), {0.f, 2.f, 14.f}, 10.f);
  t->thrownEvent = thrown;
  t->throwCurve = FloatCurve::Constant(0.3f);
  Run(0.05f);
  t->PickUp(hand);
  t->Throw();
  RunUntil(2.f, [&] { return ui->target() == t; });
  Run(0.05f);
  EXPECT_TRUE(On(ui->content));
  player->transform()->SetPosition({-20.f, 0.f, -20.f});
  RunUntil(15.f, [&] { return !t->IsThrown(); });
  ASSERT_FALSE(t->IsThrown());
  ASSERT_FALSE(t->IsDestroyed());
  Run(0.05f);
  Run(0.05f);
  EXPECT_EQ(ui->target(), nullptr);
  EXPECT_FALSE(On(ui->content));
  EXPECT_FALSE(ui->warningShown());
}

}  // namespace
