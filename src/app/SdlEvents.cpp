/*
 * Turns one SDL event into one input event of the game and keeps nothing between calls.
 * TranslateSdlEvent picks the case by event type and hands keys and mouse buttons to two small
 * lookups, whose "no match" values (Key::None and -1) make it refuse the event. Positions are
 * flipped on the way to count up from the bottom. The output may be partly filled even when the
 * result is false, so the result must be checked first.
 */
#include "app/SdlEvents.h"

#include <SDL.h>

// Letters, digits and F-keys map by their distance from the first of the range: SDLK_c is 2 past
// SDLK_a and gives Key::A + 2. This needs A to Z, Num0 to Num9 and F1 to F12 to stay consecutive
// in Key.
Key TranslateSdlKey(int k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Return;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    default: return Key::None;
  }
}

namespace {
// SDL numbers the middle button before the right one; here right is 1 and middle is 2.
int TranslateButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
}  // namespace

bool TranslateSdlEvent(const SDL_Event& ev, int w, int h, InputEvent& e) {
  e = InputEvent{};
  // Window rows count down from the top; pixel rows count up from the bottom.
  auto fromWindow = [h](int x, int y) { return Vec2(float(x), float(h - 1 - y)); };
  // Fingers come as fractions of the window.
  auto fromTouch = [w, h](float nx, float ny) { return Vec2(nx * float(w), (1.f - ny) * float(h)); };
  switch (ev.type) {
    case SDL_QUIT: e.type = InputEvent::Type::Quit; return true;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
      e.type = InputEvent::Type::MouseMove;
      e.position = fromWindow(ev.motion.x, ev.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID) return false;
      e.button = TranslateButton(ev.button.button);
      if (e.button < 0) return false;
      e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
      e.position = fromWindow(ev.button.x, ev.button.y);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      e.type = ev.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
               : ev.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                         : InputEvent::Type::TouchMove;
      // SDL's finger id has 64 bits; keeping the low 31 makes it fit an int and never go negative.
      e.fingerId = int(ev.tfinger.fingerId & 0x7fffffff);
      e.position = fromTouch(ev.tfinger.x, ev.tfinger.y);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      e.type = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      e.key = TranslateSdlKey(ev.key.keysym.sym);
      return e.key != Key::None;
    case SDL_WINDOWEVENT:
      // Losing focus is the one window event passed on.
      if (ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      e.type = InputEvent::Type::FocusLost;
      return true;
    default: return false;
  }
}
