// What the player sees while aiming, as drawn offscreen from the authored Game scene:
// on a standard level the launcher sits low and to the side, clear of the crosshair
// and the column under it where legs and villagers are; on a sniper level the scope
// covers the whole screen, black outside its round lens, and no launcher is drawn.
// The launcher's pixels are those that change when its renderers are switched off.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "flow/GameScene.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"
#include "ScenarioFixture.h"

namespace {

struct ViewCase {
  const char* name;
  int level;  // 2: Village (standard), 5: Ridge (sniper)
  int width, height;
  bool sniper;
};

class AimViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(AimViewTest, LauncherAndScopeLeaveTheAimClear) {
  const ViewCase c = GetParam();
  ScenarioRun run(c.level, "Game", 0.05f, 1, {float(c.width), float(c.height)});
  if (!run.rendering) GTEST_SKIP() << "no offscreen rendering here";
  const float cx = c.width * 0.5f, cy = c.height * 0.5f;
  RenderSystem* render = run.session->render();
  auto index = [&](int x, int y) { return size_t((y * c.width + x) * 4); };
  auto darkIn = [&](const std::vector<uint8_t>& px, int x, int y) {
    const size_t i = index(x, y);
    return px[i] < 20 && px[i + 1] < 20 && px[i + 2] < 20;
  };
  const float r = 0.5f * float(std::min(c.width, c.height));
  // At every height outside the lens the mask hides the world, the ground just past
  // the scope's near plane too (the interface is drawn over the world's depth).
  auto seenAtLeftEdge = [&](const std::vector<uint8_t>& px) {
    int seen = 0;
    for (int y = 0; y < c.height; ++y) seen += std::abs(float(y) - cy) > 0.3f * r && !darkIn(px, 1, y);
    return seen;
  };
  run.Run(0.5f);
  if (c.sniper) {
    run.Run(2.f);  // faded in, at rest, before the first touch
    EXPECT_EQ(seenAtLeftEdge(render->ReadPixels()), 0) << "the world shows through the mask at rest";
  }
  run.Press(cx, cy);  // the first touch starts play
  run.Run(0.1f);
  run.Release();
  run.Run(2.2f);  // the first missile is loaded
  run.Press(cx, cy);
  run.Run(0.1f);
  run.Move(cx + 1.f, cy);
  run.Run(1.2f);  // the gun has slid to its aiming pose and the view has zoomed

  GameScene* scene = FindObjectOfType<GameScene>();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->aimController()->IsAiming());
  PlayerGun* gun = scene->aimController()->Gun();
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(gun->HasBulletLoaded());
  // The world held still, so that two frames differ by the launcher alone.
  Time::SetTimeScale(0.f);
  run.Run(0.1f);
  const std::vector<uint8_t> with = render->ReadPixels();
  const std::vector<Renderer*> launcher = gun->gameObject()->GetComponentsInChildren<Renderer>();
  ASSERT_FALSE(launcher.empty());
  for (Renderer* r : launcher) r->SetEnabled(false);
  run.Run(0.04f);
  const std::vector<uint8_t> without = render->ReadPixels();
  for (Renderer* r : launcher) r->SetEnabled(true);
  Time::SetTimeScale(1.f);
  ASSERT_EQ(with.size(), size_t(c.width * c.height * 4));
  ASSERT_EQ(without.size(), with.size());

  auto launcherAt = [&](int x, int y) {
    const size_t i = index(x, y);
    int d = 0;
    for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(with[i + k]) - int(without[i + k])));
    return d > 24;
  };
  // The aim line's half-width follows the screen's shorter side, as the crosshair does.
  const float halfLine = 0.08f * float(std::min(c.width, c.height));
  int launcherPixels = 0, onAimLine = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (!launcherAt(x, y)) continue;
      ++launcherPixels;
      // The crosshair and the column below it, down to a fifth of the screen's height.
      const float v = float(y) / float(c.height);
      onAimLine += std::abs(float(x) - cx) < halfLine && v > 0.2f && v < 0.56f;
    }
  if (!c.sniper) {
    EXPECT_GT(launcherPixels, c.width * c.height / 100) << "the launcher is in view";
    EXPECT_EQ(onAimLine, 0) << "the launcher covers the aim line";
    return;
  }
  // A few pixels of its shadow on the ground may show; the launcher itself covered
  // a third of the lens.
  EXPECT_LT(launcherPixels, c.width * c.height / 1000) << "no launcher in the scope";
  // Black to every edge outside the lens, the view inside it.
  auto dark = [&](int x, int y) { return darkIn(with, x, y); };
  EXPECT_TRUE(dark(1, 1));
  EXPECT_TRUE(dark(c.width - 2, c.height - 2));
  EXPECT_TRUE(dark(1, c.height - 2));
  EXPECT_TRUE(dark(int(cx + 0.75f * r), int(cy + 0.75f * r))) << "outside the circle, inside its square";
  EXPECT_FALSE(dark(int(cx + 0.5f * r), int(cy - 0.5f * r))) << "inside the lens";
  EXPECT_FALSE(dark(int(cx - 0.5f * r), int(cy + 0.5f * r))) << "inside the lens";
  EXPECT_EQ(seenAtLeftEdge(with), 0) << "the world shows through the mask while aiming";
}

INSTANTIATE_TEST_SUITE_P(Views, AimViewTest,
                         ::testing::Values(ViewCase{"StandardPortrait", 2, 180, 320, false},
                                           ViewCase{"StandardLandscape", 2, 320, 180, false},
                                           ViewCase{"SniperPortrait", 5, 180, 320, true},
                                           ViewCase{"SniperLandscape", 5, 320, 180, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
