// The pause screen over each screen of the game scene, used with the pointer: while
// it is up it takes every press, so the upgrade card, the first touch, the aim, the
// next button and the refill under it hear nothing; and it is drawn over the fader.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ShapeQuad.h"
#include "platform/render/TextLabel.h"
#include "platform/physics/Collider.h"
#include "platform/services/EventChannel.h"
#include "projectiles/Bullet.h"
#include "screens/FailScreen.h"
#include "screens/PauseScreen.h"
#include "screens/UpgradeButton.h"
#include "screens/WinScreen.h"
#include "ui/ClickableWithFeedback.h"
#include "ScenarioFixture.h"

namespace {

GameScene* Scene() { return FindObjectOfType<GameScene>(); }
GameManager* Manager() { return GameManager::Instance(); }

// A press and a release two frames apart, or both in one frame as a quick click
// through the window can come.
void ClickAt(ScenarioRun& run, Vec2 at, bool sameFrame = false) {
  run.Press(at.x, at.y);
  if (!sameFrame) run.Frames(2);
  InputEvent up;
  up.type = InputEvent::Type::MouseUp;
  up.position = at;
  run.input().Push(up);
  run.Frames(2);
}

GameObject* PauseButton(PauseScreen* pause, const char* name) {
  return pause->panel->transform()->Find(name)->gameObject();
}

GameObject* UpgradeCard(const char* name) {
  for (UpgradeButton* b : FindObjectsOfType<UpgradeButton>())
    if (b->gameObject()->name == name) return b->gameObject();
  return nullptr;
}

void TapToStart(ScenarioRun& run) { ClickAt(run, {360.f, 640.f}); }

// One screen under the pause: how to reach it, what lies under the pause panel there,
// and what must still hold after presses on it and a resume.
struct UnderPause {
  const char* screen;
  int level;
  std::function<void(ScenarioRun&)> reach;
  std::function<GameObject*()> beneath;  // nullptr: the middle of the screen (the world)
  std::function<void()> check;
};

TEST(PauseScenario, ThePauseScreenTakesEveryPressOnEveryScreen) {
  struct Before {
    int coins = 0, reload = 0, index = 0, shots = 0, fails = 0;
    float bullets = 0.f;
    Ref<GameScene> scene;
  };
  static Before before;
  auto remember = [] {
    before.coins = Manager()->playerCoins->value;
    before.reload = Manager()->CurrentWeapon.ReloadSpeed;
    before.index = Manager()->LevelIndex;
    before.shots = Bullet::ShotsFired;
    before.fails = Scene()->failEvent->raiseCount();
    before.bullets = Scene()->playerBullets->value;
    before.scene = Scene();
  };
  const UnderPause cases[] = {
      {"title of level 4", 3,
       [](ScenarioRun& run) {
         run.Run(1.f);
         Manager()->AddCoins(1000);  // every card is affordable
       },
       [] { return UpgradeCard("reloadSpeed"); },
       [] {
         EXPECT_EQ(Manager()->playerCoins->value, before.coins);
         EXPECT_EQ(Manager()->CurrentWeapon.ReloadSpeed, before.reload);
         EXPECT_FALSE(Scene()->firstTouch) << "a press on the pause screen started play";
       }},
      {"play", 2,
       [](ScenarioRun& run) {
         run.Run(0.5f);
         TapToStart(run);
         ASSERT_TRUE(run.Run(4.f, [] { return Scene()->aimController()->Gun()->HasBulletLoaded(); }));
       },
       [] { return nullptr; },
       [] {
         EXPECT_EQ(Bullet::ShotsFired, before.shots) << "a press on the pause screen fired";
         EXPECT_FALSE(Scene()->aimController()->IsAiming());
       }},
      {"win", 3,
       [](ScenarioRun& run) {
         run.Run(0.5f);
         TapToStart(run);
         Scene()->DoWin();
         WinScreen* win = FindObjectOfType<WinScreen>();
         ASSERT_TRUE(run.Run(8.f, [&] { return win->nextButton->activeInHierarchy(); }));
       },
       [] { return FindObjectOfType<WinScreen>()->nextButton.get(); },
       [] {
         EXPECT_EQ(Scene(), before.scene.get()) << "the next level was loaded";
         EXPECT_TRUE(FindObjectOfType<WinScreen>()->nextButton->activeInHierarchy()) << "next was pressed";
       }},
      {"fail", 2,
       [](ScenarioRun& run) {
         run.Run(0.5f);
         Manager()->AddCoins(200);
         Scene()->playerBullets->value = 5.f;
         TapToStart(run);
         ASSERT_TRUE(run.Run(10.f, [] { return Scene()->failEvent->raiseCount() == 1; }));
         run.Run(0.3f);
       },
       [] { return FindObjectOfType<FailScreen>()->refillBulletsButton->gameObject(); },
       [] {
         EXPECT_EQ(Manager()->playerCoins->value, before.coins) << "the refill was bought";
         EXPECT_EQ(Scene()->playerBullets->value, before.bullets);
         EXPECT_TRUE(FindObjectOfType<FailScreen>()->gameObject()->activeSelf());
       }},
  };
  for (const UnderPause& c : cases) {
    SCOPED_TRACE(c.screen);
    ScenarioRun run(c.level, "Game");
    c.reach(run);
    if (::testing::Test::HasFatalFailure()) return;
    remember();
    PauseScreen* pause = FindObjectOfType<PauseScreen>();
    ASSERT_NE(pause, nullptr);
    GameObject* beneath = c.beneath();
    const Vec2 at = beneath ? ScenarioRun::InterfacePixelOf(beneath) : Vec2(360.f, 640.f);
    run.Escape();
    ASSERT_TRUE(pause->isPaused());
    // Presses where the screen's own button (or the world) lies under the panel, a
    // slow one and a quick one, and one on each of the panel's corners.
    ClickAt(run, at);
    ClickAt(run, at, true);
    for (Vec2 corner : {Vec2(30.f, 30.f), Vec2(690.f, 1250.f)}) ClickAt(run, corner);

    EXPECT_TRUE(pause->isPaused());
    // RESUME, quickly: its release ends the pause in the same frame as its press.
    ClickAt(run, ScenarioRun::InterfacePixelOf(PauseButton(pause, "Resume")), true);
    ASSERT_FALSE(pause->isPaused());
    run.Run(1.5f);
    c.check();
  }
}

TEST(PauseScenario, QuitOnTheTitleOfLevel4QuitsAndBuysNothing) {
  ScenarioRun run(3, "Game");
  run.Run(1.f);
  Manager()->AddCoins(1000);
  PauseScreen* pause = FindObjectOfType<PauseScreen>();
  GameObject* quit = PauseButton(pause, "Quit");
  GameObject* card = UpgradeCard("reloadSpeed");
  ASSERT_NE(card, nullptr);
  run.Escape();
  ASSERT_TRUE(pause->isPaused());
  // A press on the card under the panel buys nothing; QUIT quits and buys nothing.
  ClickAt(run, ScenarioRun::InterfacePixelOf(card));
  EXPECT_EQ(Manager()->CurrentWeapon.ReloadSpeed, 1);
  ClickAt(run, ScenarioRun::InterfacePixelOf(quit));
  EXPECT_TRUE(run.input().quitRequested());
  EXPECT_EQ(Manager()->playerCoins->value, 1000);
  EXPECT_EQ(Manager()->CurrentWeapon.ReloadSpeed, 1);
}

TEST(PauseScenario, AnAimHeldWhenThePauseComesEndsWithoutAShot) {
  ScenarioRun run(2, "Game");
  run.Run(0.5f);
  TapToStart(run);
  AimController* aim = Scene()->aimController();
  ASSERT_TRUE(run.Run(4.f, [&] { return aim->Gun()->HasBulletLoaded(); }));
  run.Press(360.f, 640.f);
  run.Run(0.5f);
  ASSERT_TRUE(aim->IsAiming());
  run.Escape();
  run.Release();  // let go on the pause screen
  run.Frames(3);
  EXPECT_FALSE(aim->IsAiming());
  EXPECT_EQ(Bullet::ShotsFired, 0);
  PauseScreen* pause = FindObjectOfType<PauseScreen>();
  ClickAt(run, ScenarioRun::InterfacePixelOf(PauseButton(pause, "Resume")));
  ASSERT_FALSE(pause->isPaused());
  run.Run(0.5f);
  EXPECT_EQ(Bullet::ShotsFired, 0);
  EXPECT_FALSE(aim->IsAiming());
}

// Every shape and label of the pause panel sorts above everything else the scene
// draws, the faders included, so nothing added to the game later hides it.
TEST(PauseScenario, EverythingOnThePausePanelSortsAboveTheRestOfTheScene) {
  ScenarioRun run(3, "Game");
  run.Run(0.5f);
  PauseScreen* pause = FindObjectOfType<PauseScreen>();
  ASSERT_NE(pause, nullptr);
  const Transform* panel = pause->panel->transform();
  int lowestOnPanel = 1 << 30, highestElsewhere = -(1 << 30);
  auto note = [&](const Component* c, int order) {
    if (c->gameObject()->transform()->IsChildOf(panel))
      lowestOnPanel = std::min(lowestOnPanel, order);
    else
      highestElsewhere = std::max(highestElsewhere, order);
  };
  for (const ShapeQuad* q : FindObjectsOfType<ShapeQuad>(true)) note(q, q->sortingOrder);
  for (const TextLabel* t : FindObjectsOfType<TextLabel>(true))
    if (!t->screenSpace) note(t, t->sortingOrder);
  ASSERT_LT(lowestOnPanel, 1 << 30);
  EXPECT_GT(lowestOnPanel, highestElsewhere);
}

TEST(PauseScenario, ThePauseScreenIsDrawnOverTheFadeIn) {
  ScenarioRun run(2, "Game", 0.033f, 1, {720.f, 1280.f});
  if (!run.rendering) GTEST_SKIP() << "no offscreen rendering here";
  run.Frames(2);  // the fade-in covers the screen in black for its first half second
  run.Escape();
  PauseScreen* pause = FindObjectOfType<PauseScreen>();
  ASSERT_TRUE(pause->isPaused());
  run.Frames(2);
  const std::vector<uint8_t> px = run.session->render()->ReadPixels();
  // Beside the label, which stands in the button's middle.
  const Vec2 at = ScenarioRun::InterfacePixelOf(PauseButton(pause, "Resume")) - Vec2(150.f, 0.f);
  const size_t i = size_t((int(at.y) * 720 + int(at.x)) * 4);
  // RESUME's green, not the fader's black.
  EXPECT_GT(px[i + 1], 120) << int(px[i]) << "," << int(px[i + 1]) << "," << int(px[i + 2]);
  EXPECT_GT(px[i + 1], px[i] + 40);
}

}  // namespace
