/*
 * Keeps one process-wide view size and set of insets, which the setters filter before storing.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace {
int g_width = 720;
int g_height = 1280;
SafeAreaInsets g_safeArea;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
// Each side is checked alone: SetSize(0, 600) keeps the old width and sets the height to 600.
void Screen::SetSize(int w, int h) {
  if (w > 0) g_width = w;
  if (h > 0) g_height = h;
}

SafeAreaInsets Screen::safeArea() { return g_safeArea; }
void Screen::SetSafeArea(const SafeAreaInsets& insets) {
  g_safeArea = {std::max(0, insets.left), std::max(0, insets.top), std::max(0, insets.right),
                std::max(0, insets.bottom)};
}
