// The procedural humanoid clips every figure plays.
#include <gtest/gtest.h>

#include "figures/HumanoidClips.h"
#include "platform/anim/AnimationClip.h"

namespace {
TEST(HumanoidClipsTest, LoopingClipsCloseTheirLoopAndActionsCarryTheirMarkers) {
  for (const std::string& name : HumanoidClips::Names()) {
    SCOPED_TRACE(name);
    auto clip = HumanoidClips::Make(name);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length, 0.f);
    EXPECT_FALSE(clip->tracks.empty());
    if (!clip->loop) continue;
    // The pose at the end equals the pose at the start, so the loop has no jump.
    for (const BoneTrack& t : clip->tracks) {
      EXPECT_NEAR(QuatAngle(t.SampleRotation(0.f, clip->interpolation, false, clip->length),
                            t.SampleRotation(clip->length, clip->interpolation, false, clip->length)),
                  0.f, 0.1f)
          << t.bone;
      EXPECT_NEAR(glm::length(t.SamplePosition(0.f, clip->interpolation, false, clip->length) -
                              t.SamplePosition(clip->length, clip->interpolation, false, clip->length)),
                  0.f, 1e-4f)
          << t.bone;
    }
  }
  const auto throwClip = HumanoidClips::Make("Throw");
  EXPECT_GT(throwClip->MarkerTime("PickUp"), 0.f);
  EXPECT_GT(throwClip->MarkerTime("Release"), throwClip->MarkerTime("PickUp"));
  EXPECT_GT(HumanoidClips::Make("Stomp")->MarkerTime("Impact"), 0.f);
}
}  // namespace
