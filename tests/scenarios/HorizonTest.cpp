// The ground reaches the horizon: in a wide view the line where the ground meets the
// sky is straight across the screen, as a camera without roll sees a flat world. The
// level's own ground is a box of some 80 units whose side edges, nearer than the fog's
// end, used to bend the line down towards the screen's sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "ScenarioFixture.h"

namespace gametest {
namespace {

// The highest row (counted from the top) in column x where the two pictures differ.
int TopDifferingRow(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h, int x) {
  for (int row = 0; row < h; ++row) {
    const size_t i = (size_t(h - 1 - row) * size_t(w) + size_t(x)) * 4;  // pixels come bottom-up
    for (size_t k = 0; k < 3; ++k)
      if (std::abs(int(a[i + k]) - int(b[i + k])) > 3) return row;
  }
  return h;
}

TEST(HorizonTest, TheGroundMeetsTheSkyOnAStraightLine) {
  for (int level : {0, 6}) {  // a meadow ground of 80 x 80 units, and a longer one of 80 x 90
    SCOPED_TRACE(level);
    const int w = 640, h = 360;
    ScenarioRun run(level, "Game", 1.f / 60.f, 1, {float(w), float(h)});
    if (!run.rendering) GTEST_SKIP() << "no offscreen rendering here";
    run.Run(2.f);  // the level's fade-in is over
    Time::SetTimeScale(0.f);
    const int ground = Layers::NameToLayer("Ground");
    ASSERT_GE(ground, 0);
    // Only the ground and the sky are drawn: dressing, figures and the launcher would
    // stand across the line.
    std::vector<Renderer*> grounds;
    for (Renderer* r : FindObjectsOfType<Renderer>()) {
      if (r->gameObject()->layer == ground)
        grounds.push_back(r);
      else
        r->SetEnabled(false);
    }
    ASSERT_FALSE(grounds.empty());
    RenderSystem* render = run.session->render();
    run.Run(0.04f);
    const std::vector<uint8_t> with = render->ReadPixels();
    for (Renderer* r : grounds) r->SetEnabled(false);
    run.Run(0.04f);
    const std::vector<uint8_t> sky = render->ReadPixels();
    Time::SetTimeScale(1.f);
    ASSERT_EQ(with.size(), size_t(w) * size_t(h) * 4);
    ASSERT_EQ(sky.size(), with.size());

    const int left = TopDifferingRow(with, sky, w, h, 2);
    const int middle = TopDifferingRow(with, sky, w, h, w / 2);
    const int right = TopDifferingRow(with, sky, w, h, w - 3);
    ASSERT_LT(middle, h) << "the ground is seen";
    EXPECT_LE(std::abs(left - middle), 2) << "left " << left << ", middle " << middle;
    EXPECT_LE(std::abs(right - middle), 2) << "right " << right << ", middle " << middle;
  }
}

}  // namespace
}  // namespace gametest
