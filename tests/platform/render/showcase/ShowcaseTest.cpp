/*
 * Draws the showcase scene for sixty frames at 1280 by 720, then requires a screenshot to be
 * written.
 */
#include "platform/render/RenderFixture.h"
#include "platform/services/Showcase.h"
#include "platform/render/Camera.h"

TEST_F(RenderTest, ShowcaseLooks) {
  RequireDevice(1280, 720);
  BuildShowcaseScene();
  for (int i = 0; i < 60; ++i) engine->Frame();
  EXPECT_TRUE(render->Screenshot("/tmp/showcase.png"));
  std::cout << render->stats().drawCalls << " draws\n";
}
