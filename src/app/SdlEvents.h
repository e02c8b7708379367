// The window's events as input events (private to the app). SDL counts pixels from
// the top-left corner of the window; the game counts them from the bottom-left.
#pragma once

#include "platform/input/Input.h"

union SDL_Event;

// Fills `out` and returns true for the events the game reads (mouse, touch, keys the
// game knows, quit); false for the rest. Mouse events SDL makes up from a finger are
// dropped: the finger arrives as a touch.
bool TranslateSdlEvent(const SDL_Event& ev, int windowWidth, int windowHeight, InputEvent& out);
// The game's name for a key, Key::None for keys it does not use.
Key TranslateSdlKey(int sdlKeycode);
