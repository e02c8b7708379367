// The size of the view in pixels. The app sets it from the window (or the headless
// frame size); cameras, input and the interface read it. Pixel coordinates count from
// the bottom-left corner.
#pragma once

namespace Screen {
int width();
int height();
void SetSize(int width, int height);
}  // namespace Screen
