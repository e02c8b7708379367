/*
 * Holds one view size for the whole process and ignores dimensions of zero or less.
 */
#include "platform/core/Screen.h"

namespace {
int g_width = 720;
int g_height = 1280;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int w, int h) {
  if (w > 0) g_width = w;
  if (h > 0) g_height = h;
}
