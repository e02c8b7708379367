// The colour of a price the balance does not cover: a red light enough to read
// (4.5:1 and more) on the dark buttons and panels it is shown on.
#pragma once

#include "platform/core/Math.h"

inline Color UnaffordablePriceColor() { return Color(1.f, 0.32f, 0.3f, 1.f); }
