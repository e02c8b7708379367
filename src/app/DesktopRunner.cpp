#include <SDL.h>

#include <string>

#include "app/Runners.h"
#include "app/SdlEvents.h"
#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/StatsOverlay.h"

namespace {
struct SdlVideo {
  bool ok = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~SdlVideo() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};
}  // namespace

namespace {
int RunDesktop(Session& s) {
  const AppOptions& o = s.options();
  // Mouse and touch stay apart: a touch is a touch, a click is a click.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SdlVideo video;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return Fail(1, std::string("chromashot: cannot open a window: ") + SDL_GetError() +
                       " (run with --headless where there is no display)");
  video.ok = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // outlines mask their object with the stencil
  video.window = SDL_CreateWindow("Chromashot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!video.window) return Fail(1, std::string("chromashot: cannot open a window: ") + SDL_GetError());
  video.context = SDL_GL_CreateContext(video.window);
  if (!video.context)
    return Fail(1, std::string("chromashot: cannot make an OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(video.window, video.context);
  // Adaptive vsync when the driver has it, plain vsync otherwise.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);

  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(video.window, &w, &h);
  std::string error;
  if (!s.render()->InitWithCurrentContext(w, h, &error)) return Fail(1, "chromashot: " + error);
  Log::Info("render: " + s.render()->deviceDescription());

  if (int rc = s.LoadStartScene(); rc >= 0) {
    // The renderer lets go of its GL objects while the context is still current: the
    // context goes with the window, before the session's systems.
    s.render()->Shutdown();
    return rc;
  }
  SdlEventPump pump(video.window, *s.input(), *s.render());
  const double freq = double(SDL_GetPerformanceFrequency());
  uint64_t last = SDL_GetPerformanceCounter();
  float realDt = 0.f;
  while (!s.ShouldStop()) {
    if (pump.Pump()) realDt = 0.f;  // the pause comes before anything moves
    s.Frame(realDt);
    s.AfterFrame();
    SDL_GL_SwapWindow(video.window);

    // Honour the target frame rate when vsync does not (or runs faster).
    const int fps = s.engine().targetFrameRate();
    if (fps > 0) {
      const double period = 1.0 / fps;
      const double spent = double(SDL_GetPerformanceCounter() - last) / freq;
      if (spent + 0.001 < period) SDL_Delay(uint32_t((period - spent) * 1000.0));
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    realDt = float(double(now - last) / freq);
    last = now;
    s.stats()->ReportFrameTime(realDt);
  }
  s.render()->Shutdown();
  return s.Finish();
}
}  // namespace

int RunOnScreen(std::unique_ptr<Session> session) { return RunDesktop(*session); }
