/*
 * Turns SDL's event queue into the game's input events. A runner calls Pump once before a frame;
 * it drains the queue through Handle, which sends size changes to the renderer and passes the rest
 * to TranslateSdlEvent. What translates is pushed to the input system in arrival order, and a loss
 * of focus is also remembered for Pump's return value.
 */
#include "app/SdlEvents.h"

#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"

Key TranslateSdlKey(int k) {
  // The offset arithmetic needs Key's letters, digits and function keys to stay consecutive and in
  // SDL's order: SDLK_c is SDLK_a + 2, so it becomes Key::A + 2.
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
int TranslateButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
}  // namespace

bool TranslateSdlEvent(const SDL_Event& ev, int w, int h, InputEvent& e, float scale) {
  // Clears what an earlier event left behind. A false return can still leave fields set, such as
  // button -1, so the caller must then ignore the result.
  e = InputEvent{};
  // Window rows count down from the top; pixel rows count up from the bottom.
  const float pixelsHigh = float(h) * scale;
  // The extra 1 makes rows count from 0: in a window 600 high at scale 1, row 0 becomes 599 and
  // row 599 becomes 0.
  auto fromWindow = [pixelsHigh, scale](int x, int y) { return Vec2(float(x) * scale, pixelsHigh - 1.f - float(y) * scale); };
  // Fingers come as fractions of the window.
  auto fromTouch = [w, pixelsHigh, scale](float nx, float ny) { return Vec2(nx * float(w) * scale, (1.f - ny) * pixelsHigh); };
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
      // The mask keeps the low 31 bits of SDL's 64-bit id, so the int is never negative.
      e.fingerId = int(ev.tfinger.fingerId & 0x7fffffff);
      e.position = fromTouch(ev.tfinger.x, ev.tfinger.y);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      e.type = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      e.key = TranslateSdlKey(ev.key.keysym.sym);
      return e.key != Key::None;
    case SDL_WINDOWEVENT:
      // A window that is hidden or minimised (a page put in the background) has lost
      // the player's attention as surely as one that lost the focus.
      if (ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST && ev.window.event != SDL_WINDOWEVENT_HIDDEN &&
          ev.window.event != SDL_WINDOWEVENT_MINIMIZED)
        return false;
      e.type = InputEvent::Type::FocusLost;
      return true;
    default: return false;
  }
}

bool SdlEventPump::Pump() {
  _lostFocus = false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) Handle(ev);
  return _lostFocus;
}

void SdlEventPump::Handle(const SDL_Event& ev) {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(_window, &w, &h);
  SDL_GL_GetDrawableSize(_window, &pw, &ph);
  // Handled before translation, which would drop it as a window event that is no loss of focus.
  if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    _render.Resize(pw, ph);
    return;
  }
  InputEvent e;
  // One scale, taken from the widths, serves both axes: 1600 drawable pixels over 800 window units
  // give 2. A zero width falls back to 1 rather than dividing by zero.
  if (!TranslateSdlEvent(ev, w, h, e, w > 0 ? float(pw) / float(w) : 1.f)) return;
  if (e.type == InputEvent::Type::FocusLost) _lostFocus = true;
  _input.Push(e);
}
