// The feedback player on the real tween system, particles, haptics switch and mixer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/services/Haptics.h"
#include "platform/tween/TweenSystem.h"

namespace {
struct FeedbackScene : ::testing::Test {
  Engine engine{EngineSettings{0, 0.02f}};
  TweenSystem* tweens = engine.AddSystem<TweenSystem>();
  GameObject* owner = GameObject::Create("Effects");
  FeedbackPlayer* player = owner->AddComponent<FeedbackPlayer>();
  GameObject* cam = nullptr;

  void SetUp() override {
    Haptics::SetEnabled(true);
    Haptics::ResetCounts();
    cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vec3(1, 2, 3));
  }
  FeedbackStep& Add(FeedbackType type, float delay = 0.f) {
    FeedbackStep s;
    s.type = type;
    s.delay = delay;
    player->feedbacks.push_back(s);
    return player->feedbacks.back();
  }
  void Seconds(float s) { engine.RunSeconds(s, 0.02f); }
};
}  // namespace

TEST_F(FeedbackScene, StepsRunAfterTheirDelaysOnThePlayersClock) {
  Add(FeedbackType::HapticPulse);
  Add(FeedbackType::HapticPulse, 0.5f);
  Time::SetTimeScale(0.2f);  // slow motion: scaled delays take five times as long
  player->PlayFeedbacks();
  EXPECT_EQ(Haptics::playedCount(), 1) << "a step without delay runs at once";
  Seconds(1.f);
  EXPECT_EQ(Haptics::playedCount(), 1);
  EXPECT_TRUE(player->IsPlaying());
  Seconds(1.6f);
  EXPECT_EQ(Haptics::playedCount(), 2);
  EXPECT_FALSE(player->IsPlaying());

  player->unscaledTime = true;
  player->PlayFeedbacks();
  Seconds(0.52f);
  EXPECT_EQ(Haptics::playedCount(), 4);
}

TEST_F(FeedbackScene, StopCancelsWaitingStepsAndADestroyedPlayerNeverRunsThem) {
  Add(FeedbackType::HapticPulse, 0.2f);
  player->PlayFeedbacks();
  player->StopFeedbacks();
  Seconds(0.5f);
  EXPECT_EQ(Haptics::playedCount(), 0);

  player->PlayFeedbacks();
  Destroy(owner);
  Seconds(0.5f);
  EXPECT_EQ(Haptics::playedCount(), 0);
}

TEST_F(FeedbackScene, InactiveStepsAndTheHapticsSwitchAreHonoured) {
  Add(FeedbackType::HapticPulse).active = false;
  player->PlayFeedbacks();
  EXPECT_EQ(Haptics::playedCount(), 0);
  player->feedbacks[0].active = true;
  Haptics::SetEnabled(false);
  player->PlayFeedbacks();
  EXPECT_EQ(Haptics::playedCount(), 0);
}

TEST_F(FeedbackScene, ScalePunchSettlesAtRestEvenWhenReplayedOrStoppedMidway) {
  FeedbackStep& s = Add(FeedbackType::ScalePunch);
  s.amplitude = 0.5f;
  s.duration = 0.4f;
  s.vibrato = 3;
  owner->transform()->SetLocalScale(Vec3(2.f));
  player->PlayFeedbacks();
  Seconds(0.06f);
  EXPECT_NE(owner->transform()->localScale(), Vec3(2.f));
  // Played again mid-swing: the new punch starts from rest, not from the swollen scale.
  player->PlayFeedbacks();
  Seconds(0.5f);
  EXPECT_EQ(owner->transform()->localScale(), Vec3(2.f));
  player->PlayFeedbacks();
  Seconds(0.06f);
  player->StopFeedbacks();
  EXPECT_EQ(owner->transform()->localScale(), Vec3(2.f));
}

TEST_F(FeedbackScene, CameraShakeMovesTheMainCameraAndLeavesWhereCodePutIt) {
  FeedbackStep& s = Add(FeedbackType::CameraShake);
  s.duration = 0.3f;
  s.amplitude = 0.2f;
  player->PlayFeedbacks();
  float largest = 0.f;
  for (int i = 0; i < 5; ++i) {
    engine.Frame();
    largest = std::max(largest, glm::length(cam->transform()->position() - Vec3(1, 2, 3)));
  }
  EXPECT_GT(largest, 0.01f);
  EXPECT_LE(largest, 0.2f * 1.5f);
  // The game moves the camera during the shake; the shake ends where the game put it.
  cam->transform()->SetPosition(cam->transform()->position() + Vec3(0, 0, 5));
  Seconds(0.4f);
  EXPECT_NEAR(glm::length(cam->transform()->position() - Vec3(1, 2, 8)), 0.f, 1e-5f);
}

TEST_F(FeedbackScene, ParticleBurstUsesTheNamedOrTheOwnEmitter) {
  auto* own = owner->AddComponent<ParticleEmitter>();
  own->emitting = false;
  GameObject* other = GameObject::Create("Sparks");
  auto* named = other->AddComponent<ParticleEmitter>();
  named->emitting = false;
  Add(FeedbackType::ParticleBurst).count = 12;
  FeedbackStep& second = Add(FeedbackType::ParticleBurst);
  second.particles = named;
  second.count = 30;
  player->PlayFeedbacks();
  EXPECT_EQ(own->particleCount(), 12);
  EXPECT_EQ(named->particleCount(), 30);
}

TEST_F(FeedbackScene, SoundStepsReachTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto* audio = engine.AddSystem<AudioSystem>();
  if (!audio->deviceOpen()) GTEST_SKIP() << "no SDL audio driver";
  FeedbackStep& s = Add(FeedbackType::Sound);
  s.sound = SoundEffect::Coin;
  player->PlayFeedbacks();
  EXPECT_EQ(audio->activeVoices(), 1);
}
