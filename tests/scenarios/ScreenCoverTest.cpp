// Whatever covers the window covers all of it at every shape: the fade-in as a level
// starts and the pause screen's backdrop reach the corners of a landscape and a tall
// window, not only a portrait-wide band in the middle.
#include <string>
#include <vector>

#include "platform/render/RenderSystem.h"
#include "screens/PauseScreen.h"
#include "ScenarioFixture.h"

namespace {

struct CoverCase {
  const char* name;
  int width, height;
};

class ScreenCoverTest : public ::testing::TestWithParam<CoverCase> {};

TEST_P(ScreenCoverTest, TheFadeAndThePauseBackdropReachEveryCorner) {
  const CoverCase c = GetParam();
  ScenarioRun run(2, "Game", 0.033f, 1, {float(c.width), float(c.height)});
  if (!run.rendering) GTEST_SKIP() << "no offscreen rendering here";
  RenderSystem* render = run.session->render();
  // Pixels a few in from each corner and from the middle of the top and bottom edges
  // (the sides may hold the screen's own buttons).
  const std::vector<std::pair<int, int>> edge = {
      {2, 2}, {c.width - 3, 2}, {2, c.height - 3}, {c.width - 3, c.height - 3}, {c.width / 2, 2}, {c.width / 2, c.height - 3}};
  auto brightness = [&](const std::vector<uint8_t>& px, int x, int y) {
    const size_t i = size_t((y * c.width + x) * 4);
    return int(px[i]) + int(px[i + 1]) + int(px[i + 2]);
  };
  run.Run(0.1f);  // the fade-in holds the screen black for its first half second
  const std::vector<uint8_t> faded = render->ReadPixels();
  for (const auto& [x, y] : edge) EXPECT_LT(brightness(faded, x, y), 20) << "fade at " << x << "," << y;

  run.Run(1.5f);  // faded in
  const std::vector<uint8_t> open = render->ReadPixels();
  PauseScreen* pause = FindObjectOfType<PauseScreen>();
  ASSERT_NE(pause, nullptr);
  pause->Pause();
  for (int i = 0; i < 3; ++i) run.engine().Frame();
  const std::vector<uint8_t> paused = render->ReadPixels();
  for (const auto& [x, y] : edge)
    EXPECT_LT(brightness(paused, x, y), brightness(open, x, y) * 6 / 10) << "dimmed at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenCoverTest,
                         ::testing::Values(CoverCase{"Landscape", 320, 180}, CoverCase{"Tall", 180, 400}, CoverCase{"Wide", 400, 100},
                                           CoverCase{"Tablet", 240, 320}),
                         [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

}  // namespace
