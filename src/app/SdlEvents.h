// The window's events as input events (private to the app). SDL counts pixels from
// the top-left corner of the window; the game counts them from the bottom-left.
#pragma once

#include "platform/input/Input.h"

union SDL_Event;
struct SDL_Window;
class InputSystem;
class RenderSystem;

// Fills `out` and returns true for the events the game reads (mouse, touch, keys the
// game knows, quit, the window losing focus or being hidden); false for the rest.
// Mouse events SDL makes up from a finger are dropped: the finger arrives as a touch.
// `pixelScale` is drawable pixels per window unit (above 1 on a high-density screen,
// such as a phone's page at its device pixel ratio): positions come out in pixels.
bool TranslateSdlEvent(const SDL_Event& ev, int windowWidth, int windowHeight, InputEvent& out,
                       float pixelScale = 1.f);

// Feeds a window's events to the input queue and its size changes to the renderer;
// the desktop and the browser runner both pump through it.
class SdlEventPump {
 public:
  SdlEventPump(SDL_Window* window, InputSystem& input, RenderSystem& render)
      : _window(window), _input(input), _render(render) {}
  // Handles every waiting event. True when the window lost focus or was hidden since
  // the last pump (the runner then lets no time pass in the coming frame: the game
  // pauses before anything moves).
  bool Pump();

 private:
  void Handle(const SDL_Event& ev);
  SDL_Window* _window;
  InputSystem& _input;
  RenderSystem& _render;
  bool _lostFocus = false;
};
// The game's name for a key, Key::None for keys it does not use.
Key TranslateSdlKey(int sdlKeycode);
