// The browser build's runner: the page's canvas through SDL2's emscripten backends
// (WebGL 2, touch, resize, focus and visibility), one game frame for each of the
// page's animation frames. The page (web/index.html) mounts the save folder on
// IndexedDB before main() and gives the command line; the functions at the end are
// what it calls into the game.
#include <SDL.h>
#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>

#include "app/PlaytestBot.h"
#include "app/Runners.h"
#include "app/SdlEvents.h"
#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/StateDump.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/StatsOverlay.h"

namespace {
struct BrowserRun {
  std::unique_ptr<Session> session;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<SdlEventPump> pump;
  double lastMs = 0.0;
  bool videoUp = false;

  ~BrowserRun() {
    pump.reset();
    if (session) session->render()->Shutdown();
    session.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

BrowserRun* g_run = nullptr;

void End(int status) {
  const int rc = g_run->session->Finish();
  delete g_run;
  g_run = nullptr;
  // The page shows that the run is over (a quit, or a bot that played its levels).
  EM_ASM({ if (Module.onGameEnd) Module.onGameEnd($0); }, status >= 0 ? status : rc);
}

void Frame() {
  BrowserRun& r = *g_run;
  Session& s = *r.session;
  const double now = emscripten_get_now();
  // Real time since the last animation frame; the engine caps a long one (a tab that
  // came back) and a --fixed-dt run ignores it.
  float realDt = float((now - r.lastMs) / 1000.0);
  r.lastMs = now;
  if (r.pump->Pump()) realDt = 0.f;  // hidden or unfocused: the pause comes before anything moves
  try {
    s.Frame(realDt);
  } catch (const std::exception& e) {
    // The page can show only that the wasm stopped; the log says why.
    Log::Error(std::string("chromashot: a frame stopped on an error: ") + e.what());
    throw;
  }
  s.AfterFrame();
  s.stats()->ReportFrameTime(realDt);
  if (s.ShouldStop()) {
    emscripten_cancel_main_loop();
    End(-1);
  }
}
}  // namespace

int RunOnScreen(std::unique_ptr<Session> session) {
  // A finger is a touch and a click is a click; SDL would otherwise make each up from the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Keys go to the page too (the browser's own shortcuts keep working).
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  auto run = std::make_unique<BrowserRun>();
  run->session = std::move(session);
  Session& s = *run->session;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return Fail(1, std::string("chromashot: cannot use the page's canvas: ") + SDL_GetError());
  run->videoUp = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // WebGL 2
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // outlines mask their object with the stencil
  // The page sizes the canvas with CSS (the whole view); SDL follows it and draws at
  // the device's pixel ratio.
  run->window = SDL_CreateWindow("Chromashot", 0, 0, s.options().width, s.options().height,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!run->window) return Fail(1, std::string("chromashot: cannot use the page's canvas: ") + SDL_GetError());
  run->context = SDL_GL_CreateContext(run->window);
  if (!run->context) return Fail(1, std::string("chromashot: no WebGL 2 in this browser: ") + SDL_GetError());
  SDL_GL_MakeCurrent(run->window, run->context);

  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(run->window, &w, &h);
  std::string error;
  if (!s.render()->InitWithCurrentContext(w, h, &error)) return Fail(1, "chromashot: " + error);
  Log::Info("render: " + s.render()->deviceDescription());
  if (int rc = s.LoadStartScene(); rc >= 0) return rc;
  run->pump = std::make_unique<SdlEventPump>(run->window, *s.input(), *s.render());
  run->lastMs = emscripten_get_now();
  g_run = run.release();
  // The browser's animation frames (0 frames a second); main() returns and the page
  // keeps the game.
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}

// ---- what the page calls --------------------------------------------------------
extern "C" {
// The parts of the view that a notch, a rounded corner or a system bar covers, in
// pixels of the canvas (CSS insets times the device pixel ratio).
EMSCRIPTEN_KEEPALIVE void chromashot_set_safe_area(int left, int top, int right, int bottom) {
  Screen::SetSafeArea({left, top, right, bottom});
}

// The view's size and safe-area insets as the game has them, in pixels:
// {"size": [w, h], "safeArea": [left, top, right, bottom]}.
EMSCRIPTEN_KEEPALIVE const char* chromashot_screen_json() {
  static std::string text;
  const SafeAreaInsets a = Screen::safeArea();
  text = "{\"size\":[" + std::to_string(Screen::width()) + "," + std::to_string(Screen::height()) + "],\"safeArea\":[" +
         std::to_string(a.left) + "," + std::to_string(a.top) + "," + std::to_string(a.right) + "," +
         std::to_string(a.bottom) + "]}";
  return text.c_str();
}

// The game's state as the state dump writes it (level index, coins, outcome...).
EMSCRIPTEN_KEEPALIVE const char* chromashot_state_json() {
  static std::string text;
  text = StateDump::Build().ToJson();
  return text.c_str();
}

// Where the aim is and where the part the loaded missile matches is, in pixels of
// the canvas from its bottom-left corner (see PlaytestBot::AimReport): what a test
// drives a finger by.
EMSCRIPTEN_KEEPALIVE const char* chromashot_aim_json() {
  static std::string text;
  text = PlaytestBot::AimReport();
  return text.c_str();
}
}
