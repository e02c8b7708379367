// The HUD as the game scene authors it, played through the app's own session: the
// swap button pressed with the pointer, the missiles-left count, the tutorial gates,
// and the bot using the swap button as a player would.
#include <gtest/gtest.h>

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "common/FloatVariable.h"
#include "app/PlaytestBot.h"
#include "characters/BodyPart.h"
#include "common/ColorHelper.h"
#include "flow/GameScene.h"
#include "hud/MissileUI.h"
#include "hud/OffscreenEnemyManager.h"
#include "hud/VillagerCountUI.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"
#include "projectiles/Bullet.h"
#include "scenarios/ScenarioFixture.h"

namespace {

// Where the swap button is on the screen.
Vec2 SwapButtonPixel() {
  const MissileUI* widget = FindObjectOfType<MissileUI>();
  const Camera* ui = GameObject::FindWithTag("UICamera")->GetComponent<Camera>();
  return Vec2(ui->WorldToScreenPoint(widget->gameObject()->GetComponent<Collider>()->bounds().center));
}

TEST(AuthoredHud, TheSwapButtonSwapsThroughThePointerAndNeverStartsPlayOrFires) {
  for (Vec2 size : {Vec2(720.f, 1280.f), Vec2(1280.f, 720.f)}) {
    SCOPED_TRACE(size.x);
    ScenarioRun run(2, "Game", 1.f / 60.f, 1);
    Screen::SetSize(int(size.x), int(size.y));  // the window's shape; nothing is drawn
    run.Run(1.f);
    GameScene* scene = FindObjectOfType<GameScene>();
    ASSERT_NE(scene, nullptr);
    const Vec2 button = SwapButtonPixel();
    EXPECT_GT(button.x, 0.f);
    EXPECT_LT(button.x, size.x * 0.5f) << "bottom left, inside the screen";
    EXPECT_GT(button.y, 0.f);
    EXPECT_LT(button.y, size.y * 0.5f);
    // Before the first touch there is no missile to show: the widget is hidden (not an
    // empty panel) and takes no press; it comes up with play.
    MissileUI* shown = FindObjectOfType<MissileUI>();
    EXPECT_FALSE(shown->content->activeInHierarchy());
    EXPECT_FALSE(shown->gameObject()->GetComponent<Collider>()->enabled());
    // Play starts elsewhere, and one missile is fired so that the next colour is
    // chosen; once the swap is offered, a press and a long hold on the button swaps
    // the colours and fires nothing.
    run.Press(size.x * 0.5f, size.y * 0.5f);
    run.Run(0.05f);
    run.Release();
    ASSERT_TRUE(scene->firstTouch);
    run.Run(0.05f);
    EXPECT_TRUE(shown->content->activeInHierarchy()) << "the missiles do not come up with play";
    PlayerGun* gun = scene->aimController()->Gun();
    ASSERT_TRUE(run.Run(5.f, [&] { return gun->HasBulletLoaded(); }));
    // The swap is offered only for two missiles of different colours: while the gun
    // comes up with one colour twice, another missile is fired.
    MissileUI* widget = FindObjectOfType<MissileUI>();
    bool offered = false;
    for (int shot = 1; shot <= 6 && !offered; ++shot) {
      ASSERT_TRUE(run.Run(5.f, [&] { return gun->HasBulletLoaded(); }));
      run.Press(size.x * 0.5f, size.y * 0.5f);
      run.Run(0.5f);
      run.Release();
      run.Run(0.1f);
      ASSERT_EQ(Bullet::ShotsFired, shot);
      ASSERT_TRUE(run.Run(5.f, [&] { return gun->HasBulletLoaded() && !gun->NextColor().IsUnset(); }));
      run.Run(0.2f);
      offered = widget->switchArrow->activeSelf();
      EXPECT_EQ(offered, !(gun->CurrentColor() == gun->NextColor()))
          << "the arrow offers a swap exactly when the colours differ";
    }
    ASSERT_TRUE(offered) << "six loads of one colour twice";
    const int fired = Bullet::ShotsFired;
    const Color current = gun->CurrentColor(), next = gun->NextColor();
    run.Press(button.x, button.y);
    run.Run(0.6f);  // held past the aim's minimum
    EXPECT_FALSE(scene->aimController()->IsAiming());
    run.Release();
    run.Run(0.1f);
    EXPECT_EQ(gun->CurrentColor(), next);
    EXPECT_EQ(gun->NextColor(), current);
    EXPECT_TRUE(widget->hasSwitched());
    run.Run(1.5f);
    EXPECT_EQ(Bullet::ShotsFired, fired) << "a press on the HUD never fires";
  }
  Screen::SetSize(720, 1280);
}

TEST(AuthoredHud, TheCountShowsTheMissilesLeftAndTheTutorialsHaveNoArrowsOrCounters) {
  struct Case {
    int level;
    bool populationHud;
  } cases[] = {{0, false}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ScenarioRun run(c.level);
    run.Run(1.f);
    EXPECT_EQ(FindObjectOfType<OffscreenEnemyManager>() != nullptr, c.populationHud) << "the arrows' manager is off";
    EXPECT_EQ(FindObjectOfType<VillagerCountUI>() != nullptr, c.populationHud);
    const GameScene* scene = FindObjectOfType<GameScene>();
    const float budget = scene->playerBullets->value;
    if (budget < 1000.f) {
      const TextLabel* label = nullptr;
      for (TextLabel* t : FindObjectsOfType<TextLabel>())
        if (t->gameObject()->name == "Count" && t->gameObject()->transform()->parent()->gameObject()->name == "ShotsLeft")
          label = t;
      ASSERT_NE(label, nullptr) << "the count is on screen on a level with a budget";
      EXPECT_EQ(label->text, std::to_string(int(budget)));
    }
  }
}

TEST(AuthoredHud, TheBotUsesTheSwapButton) {
  // Four levels from the third on. Once, with a missile loaded, every part of its
  // colour goes while parts of the next colour stand (as when another shot's burst
  // takes them): the loaded colour has nothing left to hit, and the bot taps the swap
  // button.
  ScenarioRun run(2, "Game", 0.033f, 1);
  auto* bot = run.engine().AddSystem<PlaytestBot>(4);
  bool leftWithNothing = false;
  run.Run(400.f, [&] {
    AimController* aim = leftWithNothing ? nullptr : FindObjectOfType<AimController>();
    PlayerGun* gun = aim ? aim->Gun() : nullptr;
    if (gun && gun->HasBulletLoaded() && !gun->IsRainbowBullet() && !gun->NextColor().IsUnset() &&
        !ColorHelper::Matches(gun->CurrentColor(), gun->NextColor())) {
      std::vector<BodyPart*> loadedColour;
      bool nextStands = false;
      for (BodyPart* p : FindObjectsOfType<BodyPart>()) {
        if (!p->IsCandidateForColor()) continue;
        if (ColorHelper::Matches(p->color, gun->CurrentColor())) loadedColour.push_back(p);
        nextStands = nextStands || ColorHelper::Matches(p->color, gun->NextColor());
      }
      if (nextStands && !loadedColour.empty()) {
        for (BodyPart* p : loadedColour) p->DestroyPart(false);
        leftWithNothing = true;
      }
    }
    return bot->finished();
  });
  EXPECT_TRUE(leftWithNothing);
  ASSERT_EQ(bot->results().size(), 4u);
  for (const auto& r : bot->results()) EXPECT_EQ(r.outcome, "won") << r.levelIndex;
  EXPECT_GE(bot->swaps(), 1);
}

}  // namespace
