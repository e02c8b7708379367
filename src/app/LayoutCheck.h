// `chromashot layout-check`: opens every screen of the game at every screen shape of
// a matrix (phones tall and short, a notched phone, a tablet, landscape phones and
// desktop windows), lays it out, draws it, and checks what a player would hit:
//
// - every button and text lies inside the safe area;
// - no two texts or buttons overlap, except the layerings a screen means (a label on
//   its button, the parts of one card, the game under a screen's backdrop);
// - every button is at least a thumb, 44 px at 160 dpi, on that shape's density;
// - every text reads against what is drawn round its letters (4.5:1 or more);
// - the hidden debug control on the title is inside the safe area and takes a press.
//
// Each problem is one line naming the screen, the shape, the element and the rule;
// the exit status is 1 when there is any. With a sheet file, one PNG holds every
// screen at every shape (rows: shapes; columns: screens, in the order listed).
#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

struct LayoutShape {
  std::string name;  // "720x1280", "1170x2532 notch"
  int width = 0, height = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // safe-area insets in pixels
  // Pixels per density-independent pixel (160 dpi = 1): a phone's short side is
  // about 360 of them; a tablet and desktop windows show pixels as they are.
  float density = 1.f;
};

struct LayoutProblem {
  std::string screen, shape, element, rule;
  std::string Line() const;
};

// The shapes the check runs at, and the screens it opens, in the sheet's order.
const std::vector<LayoutShape>& LayoutShapes();
const std::vector<std::string>& LayoutScreens();

// Runs the check; `only` (a shape's name) narrows it to one shape. Problems are
// appended to `problems`; returns false when the check itself could not run
// (no offscreen rendering), with the reason in `error`.
bool RunLayoutCheck(const std::string& sheetPath, std::vector<LayoutProblem>& problems, std::string& error,
                    const std::string& only = "");

// The command: prints each problem and a summary; 0 when there is none.
int LayoutCheckMain(const AppOptions& options);
