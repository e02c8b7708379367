#include "common/ColorSymbol.h"

#include <cmath>

#include "platform/services/PrefsStore.h"

namespace {
constexpr float kPi = 3.14159265f;

// n points on a circle of radius r, the first at angle `start` (radians), anticlockwise.
std::vector<Vec2> Ring(int n, float r, float start) {
  std::vector<Vec2> p;
  for (int i = 0; i < n; ++i) {
    const float a = start + 2.f * kPi * float(i) / float(n);
    p.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return p;
}

std::vector<Vec2> StarPoints() {
  std::vector<Vec2> p;
  for (int i = 0; i < 10; ++i) {
    const float a = kPi / 2.f + kPi * float(i) / 5.f;
    const float r = i % 2 == 0 ? 0.5f : 0.21f;
    p.emplace_back(r * std::cos(a), r * std::sin(a) - 0.03f);
  }
  return p;
}

std::vector<Vec2> HeartPoints() {
  // Two lobes and a point, traced anticlockwise from the point at the bottom.
  std::vector<Vec2> p{{0.f, -0.45f}};
  for (int i = 0; i <= 8; ++i) {  // right lobe, from its lower right round to the dip
    const float a = -0.25f * kPi + 1.25f * kPi * float(i) / 8.f;
    p.emplace_back(0.24f + 0.24f * std::cos(a), 0.17f + 0.24f * std::sin(a));
  }
  for (int i = 1; i <= 8; ++i) {  // left lobe, from the dip round to its lower left
    const float a = 1.25f * kPi * float(i) / 8.f;
    p.emplace_back(-0.24f + 0.24f * std::cos(a), 0.17f + 0.24f * std::sin(a));
  }
  return p;
}

std::vector<Vec2> CrescentPoints() {
  // The outer arc of a disc, back along the arc of a second disc shifted right.
  std::vector<Vec2> p;
  const int n = 12;
  for (int i = 0; i <= n; ++i) {  // outer: from the top, round the left, to the bottom
    const float a = 0.35f * kPi + 1.3f * kPi * float(i) / float(n);
    p.emplace_back(0.48f * std::cos(a), 0.48f * std::sin(a));
  }
  const Vec2 lastOuter = p.back(), firstOuter = p.front();
  // Inner arc between the same two tips, bulging left less far.
  for (int i = 1; i < n; ++i) {
    const float t = float(i) / float(n);
    const Vec2 chord = lastOuter + (firstOuter - lastOuter) * t;
    const float bulge = 0.22f * std::sin(kPi * t);
    p.emplace_back(chord.x - bulge, chord.y);
  }
  return p;
}

std::vector<Vec2> DropPoints() {
  std::vector<Vec2> p{{0.f, 0.5f}};
  const int n = 12;
  for (int i = 0; i <= n; ++i) {  // the round bottom, from the left flank to the right
    const float a = 0.8f * kPi + (1.4f * kPi) * float(i) / float(n);
    p.emplace_back(0.3f * std::cos(a), -0.15f + 0.3f * std::sin(a));
  }
  // Anticlockwise: the tip, then down the left flank, round the bottom, up the right.
  return p;
}

std::vector<Vec2> ArchPoints() {
  // Half a ring: the rainbow's own bow.
  std::vector<Vec2> p;
  const int n = 12;
  const float outer = 0.5f, inner = 0.25f, base = -0.22f;
  for (int i = 0; i <= n; ++i) {
    const float a = kPi * float(i) / float(n);
    p.emplace_back(outer * std::cos(a), base + outer * std::sin(a));
  }
  for (int i = n; i >= 0; --i) {
    const float a = kPi * float(i) / float(n);
    p.emplace_back(inner * std::cos(a), base + inner * std::sin(a));
  }
  return p;
}
}  // namespace

std::vector<Vec2> ColorSymbols::Outline(ColorSymbol symbol) {
  switch (symbol) {
    case ColorSymbol::None: return {};
    case ColorSymbol::Circle: return Ring(20, 0.45f, 0.f);
    case ColorSymbol::Triangle: return {{-0.5f, -0.4f}, {0.5f, -0.4f}, {0.f, 0.48f}};
    case ColorSymbol::Square: return {{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {-0.4f, 0.4f}};
    case ColorSymbol::Diamond: return {{0.f, -0.5f}, {0.38f, 0.f}, {0.f, 0.5f}, {-0.38f, 0.f}};
    case ColorSymbol::Star: return StarPoints();
    case ColorSymbol::Cross:
      return {{-0.14f, -0.48f}, {0.14f, -0.48f}, {0.14f, -0.14f}, {0.48f, -0.14f}, {0.48f, 0.14f}, {0.14f, 0.14f},
              {0.14f, 0.48f},   {-0.14f, 0.48f}, {-0.14f, 0.14f}, {-0.48f, 0.14f}, {-0.48f, -0.14f}, {-0.14f, -0.14f}};
    case ColorSymbol::Heart: return HeartPoints();
    case ColorSymbol::Hexagon: return Ring(6, 0.48f, 0.f);
    case ColorSymbol::Crescent: return CrescentPoints();
    case ColorSymbol::Arrow:
      return {{-0.14f, -0.5f}, {0.14f, -0.5f}, {0.14f, 0.02f}, {0.42f, 0.02f}, {0.f, 0.5f}, {-0.42f, 0.02f}, {-0.14f, 0.02f}};
    case ColorSymbol::Bolt:
      return {{-0.05f, -0.5f}, {0.38f, 0.08f}, {0.08f, 0.08f}, {0.2f, 0.5f}, {-0.34f, -0.06f}, {-0.04f, -0.06f}};
    case ColorSymbol::Drop: return DropPoints();
    case ColorSymbol::Arch: return ArchPoints();
  }
  return {};
}

const char* ColorSymbols::Name(ColorSymbol symbol) {
  const int i = int(symbol);
  constexpr int n = int(std::size(EnumNames<ColorSymbol>::names));
  return i >= 0 && i < n ? EnumNames<ColorSymbol>::names[i] : "None";
}

bool ColorSymbols::Enabled() { return PrefsStore::GetInt(kPrefsKey, 0) != 0; }

void ColorSymbols::SetEnabled(bool on) {
  PrefsStore::SetInt(kPrefsKey, on ? 1 : 0);
  PrefsStore::Flush();
}

void ColorSymbols::Toggle() { SetEnabled(!Enabled()); }
