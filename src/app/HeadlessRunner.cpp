#include "app/Runners.h"
#include "app/Session.h"
#include "platform/render/RenderSystem.h"

int RunHeadless(Session& s) {
  if (s.needsRendering()) {
    std::string error;
    if (!s.render()->InitHeadless(s.options().width, s.options().height, &error))
      return Fail(1, std::string("chromashot: cannot render offscreen for ") +
                         (s.options().drawEveryFrame ? "--draw-every-frame" : "--screenshot-at") + ": " + error);
  }
  if (int rc = s.LoadStartScene(); rc >= 0) return rc;
  while (!s.ShouldStop()) {
    // Only the frames that are captured are drawn (or all with --draw-every-frame):
    // llvmpipe takes tens of milliseconds a frame, and nothing in the game depends on
    // a frame having been drawn.
    const bool drawn = s.render() && s.render()->hasDevice() && (s.options().drawEveryFrame || s.NextFrameIsCaptured());
    if (s.render()) s.render()->SetDrawing(drawn);
    s.Frame(0.f);
    s.AfterFrame();
  }
  return s.Finish();
}
