// The size of the view in pixels. The app sets it from the window (or the headless
// frame size); cameras, input and the interface read it. Pixel coordinates count from
// the bottom-left corner.
//
// The safe area is the part of the view that no notch, rounded corner or system bar
// covers, given as insets in pixels from each edge. It is zero on the desktop; a
// runner that knows better (the browser's safe-area insets, or a test's
// --safe-area) sets it. Interface layout keeps buttons and text inside it;
// backdrops and full-screen masks still cover the whole view.
#pragma once

struct SafeAreaInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

namespace Screen {
int width();
int height();
void SetSize(int width, int height);

SafeAreaInsets safeArea();
// Negative insets are taken as zero.
void SetSafeArea(const SafeAreaInsets& insets);
}  // namespace Screen
