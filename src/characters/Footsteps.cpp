#include "characters/Footsteps.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/services/FeedbackPlayer.h"

namespace {
// A move longer than this in one frame is a jump (placed at a stand, thrown), not a step.
constexpr float kLongestStep = 2.f;
}  // namespace

void Footsteps::Fields(FieldVisitor& v) {
  Visit(v, "stepFeedback", stepFeedback);
  Visit(v, "stride", stride);
}

void Footsteps::Start() { _last = transform()->position(); }

void Footsteps::Update() {
  const Vec3 now = transform()->position();
  // Only the ground covered counts: a figure sinking or hopping does not step.
  const float moved = std::hypot(now.x - _last.x, now.z - _last.z);
  _last = now;
  if (moved > kLongestStep || !(stride > 0.f)) return;
  _travelled += moved;
  if (_travelled < stride) return;
  _travelled -= stride * std::floor(_travelled / stride);
  ++steps;
  if (FeedbackPlayer* f = stepFeedback.get()) f->PlayFeedbacks();
}
