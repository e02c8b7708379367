// An enemy's footsteps: every `stride` of ground its object covers, it plays its step
// sequence (a quiet thud, fading with the distance from the player). The steps follow
// the walk itself, so a figure standing, waiting or slowed down steps as it moves.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class FeedbackPlayer;

class Footsteps : public Behaviour {
  CS_OBJECT(Footsteps)

 public:
  Ref<FeedbackPlayer> stepFeedback;
  float stride = 0.9f;  // ground covered between two steps, in world units

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // Run-time state, not authored.
  int steps = 0;  // steps taken

 private:
  Vec3 _last{0.f};
  float _travelled = 0.f;
};
