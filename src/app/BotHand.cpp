#include "app/BotHand.h"

#include <algorithm>
#include <cmath>

#include "app/BotSkill.h"

namespace {
// The skill's pixels are pixels of a screen this tall (the default portrait window).
constexpr float kReferenceHeight = 1280.f;
// An aim fires nothing before this, so the spread grows no further below it.
constexpr float kShortestAim = 0.3f;
// Kept apart from the game's own stream and from the cosmetic one.
constexpr uint64_t kHandStream = 0x68616e64u;  // "hand"
}  // namespace

BotHand::BotHand(const BotSkill& skill, uint64_t seed) : _skill(skill), _random(seed ^ (kHandStream << 20)) {}

float BotHand::DrawReaction() { return _random.Range(_skill.reactionTime.x, _skill.reactionTime.y); }

float BotHand::DrawHold() { return _random.Range(_skill.holdTime.x, _skill.holdTime.y); }

bool BotHand::DrawCareless() { return _random.NextFloat01() < _skill.wrongColorShare; }

bool BotHand::DrawCheck() { return _random.NextFloat01() < _skill.crosshairCheckShare; }

void BotHand::StartAim() {
  Correct();
  _track.clear();
}

void BotHand::Correct() {
  // Box-Muller: a normal radius in a uniform direction.
  const float u = std::max(_random.NextFloat01(), 1e-7f);
  const float angle = _random.NextFloat01() * 6.2831853f;
  const float r = std::sqrt(-2.f * std::log(u));
  _landing = {r * std::cos(angle), r * std::sin(angle)};
}

float BotHand::SpreadPixels(float distance, float aimTime) const {
  const float steadiness = std::sqrt(_skill.steadyTime / std::max(aimTime, kShortestAim));
  return (_skill.spreadPixels + _skill.spreadPixelsPerUnit * std::max(distance, 0.f)) * steadiness;
}

Vec2 BotHand::AimOffsetDegrees(float distance, float aimTime, float fovDegrees) const {
  // A pixel's angle through a pinhole camera: the half height of the screen sees half
  // the field of view.
  const float perPixel = 2.f * std::tan(fovDegrees * 0.5f * 0.01745329f) / kReferenceHeight;
  const float pixels = SpreadPixels(distance, aimTime);
  return {std::atan(_landing.x * pixels * perPixel) * 57.29578f, std::atan(_landing.y * pixels * perPixel) * 57.29578f};
}

float BotHand::MaxDragPixels(float dt, float screenHeight) const {
  return _skill.dragSpeed * screenHeight / kReferenceHeight * std::max(dt, 0.f);
}

Vec3 BotHand::Follow(double now, const Vec3& point) {
  _track.emplace_back(now, point);
  const double seen = now - double(_skill.trackingLag);
  // Keep one point at or before the moment seen, to interpolate from.
  while (_track.size() > 1 && _track[1].first <= seen) _track.pop_front();
  const auto& [t0, p0] = _track.front();
  if (_track.size() == 1 || seen <= t0) return p0;
  const auto& [t1, p1] = _track[1];
  const float k = float((seen - t0) / std::max(t1 - t0, 1e-9));
  return p0 + (p1 - p0) * k;
}
