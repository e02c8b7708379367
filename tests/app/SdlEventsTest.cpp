// The window's events as the game sees them: rows flipped to count from the bottom,
// fingers scaled from fractions to pixels, made-up mouse events dropped.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/SdlEvents.h"

namespace {
// which is the id of the mouse. 0 passes for a real one, while SDL_TOUCH_MOUSEID marks the mouse
// events SDL makes up from touches.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  // SDL_Event is a union; zeroing it first leaves no stray values in the fields a test does not
  // set.
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
SDL_Event Motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, counted from the top left,
// not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event KeyEv(Uint32 type, SDL_Keycode k) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  return e;
}
}  // namespace

TEST(SdlEvents, TranslateToTheGamesInputEvents) {
  using T = InputEvent::Type;
  struct Case {
    SDL_Event ev;
    // When false, the fields after it are only fillers and are not compared.
    bool kept;
    T type;
    Vec2 position;
    int button;
    Key key;
  } cases[] = {
      // A 100x50 window: the top-left pixel is row 49 from the bottom.
      {Motion(0, 0), true, T::MouseMove, {0, 49}, 0, Key::None},
      {Motion(99, 49), true, T::MouseMove, {99, 0}, 0, Key::None},
      {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), true, T::MouseDown, {10, 29}, 0, Key::None},
      {MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 20), true, T::MouseUp, {10, 29}, 1, Key::None},
      {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), false, T::MouseMove, {0, 0}, 0, Key::None},
      {Motion(5, 5, SDL_TOUCH_MOUSEID), false, T::MouseMove, {0, 0}, 0, Key::None},
      {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), false, T::MouseMove, {0, 0}, 0,
       Key::None},
      {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), true, T::TouchDown, {50, 37.5f}, 0, Key::None},
      {Finger(SDL_FINGERMOTION, 7, 0.f, 1.f), true, T::TouchMove, {0, 0}, 0, Key::None},
      {Finger(SDL_FINGERUP, 7, 1.f, 0.f), true, T::TouchUp, {100, 50}, 0, Key::None},
      {KeyEv(SDL_KEYDOWN, SDLK_ESCAPE), true, T::KeyDown, {0, 0}, 0, Key::Escape},
      {KeyEv(SDL_KEYUP, SDLK_F3), true, T::KeyUp, {0, 0}, 0, Key::F3},
      {KeyEv(SDL_KEYDOWN, SDLK_m), true, T::KeyDown, {0, 0}, 0, Key::M},
      {KeyEv(SDL_KEYDOWN, SDLK_CAPSLOCK), false, T::MouseMove, {0, 0}, 0, Key::None},
  };
  for (const Case& c : cases) {
    InputEvent e;
    // In a window 50 high, a mouse row y becomes 49 - y, so 20 gives 29. A finger has no last
    // pixel to count from: its height is 50 * (1 - y), so 0.25 gives 37.5 and 0 gives the full 50.
    const bool kept = TranslateSdlEvent(c.ev, 100, 50, e);
    EXPECT_EQ(kept, c.kept) << c.ev.type;
    // A dropped event leaves nothing to compare, and a mismatch was already reported above.
    if (!kept || !c.kept) continue;
    EXPECT_EQ(e.type, c.type) << c.ev.type;
    EXPECT_EQ(e.position, c.position) << c.ev.type;
    EXPECT_EQ(e.button, c.button) << c.ev.type;
    EXPECT_EQ(e.key, c.key) << c.ev.type;
  }
  // Quit has no position, button or key, so only its type is checked, apart from the table.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  InputEvent e;
  ASSERT_TRUE(TranslateSdlEvent(quit, 100, 50, e));
  EXPECT_EQ(e.type, T::Quit);
}

// A high-density screen (a phone's page at a device pixel ratio of 3): SDL gives
// window units, the game counts drawable pixels.
TEST(SdlEvents, PositionsComeInDrawablePixelsOnAHighDensityScreen) {
  InputEvent e;
  ASSERT_TRUE(TranslateSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f), 100, 50, e, 3.f));
  EXPECT_EQ(e.position, Vec2(150.f, 112.5f));
  ASSERT_TRUE(TranslateSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0), 100, 50, e, 3.f));
  EXPECT_EQ(e.position, Vec2(0.f, 149.f)) << "the top row of 150 pixels";
  ASSERT_TRUE(TranslateSdlEvent(Motion(10, 49), 100, 50, e, 3.f));
  EXPECT_EQ(e.position, Vec2(30.f, 2.f));
}

// A window that loses the focus, is hidden (a page put in the background) or is
// minimised makes the game pause; other window events are not the game's.
TEST(SdlEvents, LosingTheWindowFromViewPauses) {
  struct Case {
    Uint8 event;
    bool focusLost;
  } cases[] = {{SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_HIDDEN, true},
               {SDL_WINDOWEVENT_MINIMIZED, true},  {SDL_WINDOWEVENT_SHOWN, false},
               {SDL_WINDOWEVENT_FOCUS_GAINED, false}, {SDL_WINDOWEVENT_RESIZED, false}};
  for (const Case& c : cases) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = c.event;
    InputEvent e;
    EXPECT_EQ(TranslateSdlEvent(ev, 100, 50, e), c.focusLost) << int(c.event);
    if (c.focusLost) EXPECT_EQ(e.type, InputEvent::Type::FocusLost);
  }
}
