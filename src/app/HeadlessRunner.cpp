#include "app/Runners.h"
#include "app/Session.h"
#include "platform/render/RenderSystem.h"

int RunHeadless(Session& s) {
  if (s.needsRendering()) {
    std::string error;
    if (!s.render()->InitHeadless(s.options().width, s.options().height, &error))
      return Fail(1, "chromashot: cannot render offscreen for --screenshot-at: " + error);
  }
  if (int rc = s.LoadStartScene(); rc >= 0) return rc;
  while (!s.ShouldStop()) {
    // Only the frames that are captured are drawn: llvmpipe takes tens of milliseconds
    // a frame, and nothing in the game depends on a frame having been drawn.
    if (s.render()) s.render()->SetDrawing(s.NextFrameIsCaptured());
    s.engine().Frame();
    s.AfterFrame();
  }
  return s.Finish();
}
