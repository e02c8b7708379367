// The feedback player on the real tween system, particles, haptics switch and mixer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/services/Haptics.h"
#include "platform/tween/TweenSystem.h"

namespace {
// Members are built in declaration order, and each needs the ones above it: the engine exists
// before a system or object is made, and the owner before its player. The engine is also destroyed
// last.
struct FeedbackScene : ::testing::Test {
  Engine engine{EngineSettings{0, 0.02f}};
  TweenSystem* tweens = engine.AddSystem<TweenSystem>();
  GameObject* owner = GameObject::Create("Effects");
  FeedbackPlayer* player = owner->AddComponent<FeedbackPlayer>();
  GameObject* cam = nullptr;

  void SetUp() override {
    // Detached sequences copy their object, which needs the types registered.
    TypeRegistry::RegisterComponent<FeedbackPlayer>();
    TypeRegistry::RegisterComponent<ParticleEmitter>();
    // The switch and the counter are static, so they outlive a test. Without this, a test that
    // turns haptics off would leave them off for the next one.
    Haptics::SetEnabled(true);
    Haptics::ResetCounts();
    cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    // Away from the origin, so a shake that left the camera at zero would fail the position
    // checks.
    cam->transform()->SetPosition(Vec3(1, 2, 3));
  }
  // Hands back a reference into the player's vector, so a step can be filled in after it is added.
  // The next Add may move the vector's storage, so finish with one reference before adding another
  // step.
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
  // One second at a time scale of 0.2 is only 0.2 s on the player's clock, short of the 0.5 s
  // delay.
  Seconds(1.f);
  EXPECT_EQ(Haptics::playedCount(), 1);
  EXPECT_TRUE(player->IsPlaying());
  // 2.6 s in all gives 0.52 s of scaled time, just past the delay.
  Seconds(1.6f);
  EXPECT_EQ(Haptics::playedCount(), 2);
  EXPECT_FALSE(player->IsPlaying());

  // The time scale is still 0.2, so 0.52 s would count as about 0.1 s on the scaled clock.
  // Reaching four pulses, two from each play, shows that the delay now follows real time.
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
  // Destruction waits for the end of the frame, which still comes well before the 0.2 s delay is
  // up.
  Destroy(owner);
  Seconds(0.5f);
  EXPECT_EQ(Haptics::playedCount(), 0);
}

// Each half leaves a single reason for silence: first the step is inactive while haptics are on,
// then the step is active while haptics are off.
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
  // Longer than the 0.4 s punch, so the replay has ended. The comparison after it is exact: a
  // replay that took the swollen scale as its rest would end away from 2.
  Seconds(0.5f);
  EXPECT_EQ(owner->transform()->localScale(), Vec3(2.f));
  player->PlayFeedbacks();
  Seconds(0.06f);
  player->StopFeedbacks();
  // No frame runs between the stop and this check, so StopFeedbacks itself has to put the scale
  // back.
  EXPECT_EQ(owner->transform()->localScale(), Vec3(2.f));
}

TEST_F(FeedbackScene, CameraShakeMovesOnlyTheDrawnViewAndSettlesAtRest) {
  FeedbackStep& s = Add(FeedbackType::CameraShake);
  s.duration = 0.3f;
  s.amplitude = 0.2f;
  Camera* camera = cam->GetComponent<Camera>();
  const Ray before = camera->ScreenPointToRay(Vec2(100, 200));
  const Mat4 restView = camera->worldToCameraMatrix();
  player->PlayFeedbacks();
  // A second shake on top, which ends first: the two offsets add and come off cleanly.
  FeedbackPlayer* other = GameObject::Create("More")->AddComponent<FeedbackPlayer>();
  // The step is copied, so shortening the copy to 0.1 s leaves the player's own shake at 0.3 s.
  other->feedbacks.push_back(s);
  other->feedbacks[0].duration = 0.1f;
  other->PlayFeedbacks();
  float largest = 0.f;
  for (int i = 0; i < 5; ++i) {
    engine.Frame();
    largest = std::max(largest, glm::length(camera->shakeOffset));
    // The transform, and so every aim cast through the camera, stays where it was.
    ASSERT_EQ(cam->transform()->position(), Vec3(1, 2, 3));
    const Ray r = camera->ScreenPointToRay(Vec2(100, 200));
    ASSERT_EQ(r.origin, before.origin);
    ASSERT_EQ(r.direction, before.direction);
  }
  EXPECT_GT(largest, 0.01f);
  // Two shakes of amplitude 0.2 overlap, so the bound is twice that of a single one: 0.6 in all.
  EXPECT_LE(largest, 2 * 0.2f * 1.5f);
  EXPECT_NE(camera->renderViewMatrix(), restView) << "the drawn view shakes";
  Seconds(0.4f);
  EXPECT_NEAR(glm::length(camera->shakeOffset), 0.f, 1e-5f);

  // A named target without a camera moves, and ends where code moved it meanwhile.
  GameObject* thing = GameObject::Create("Thing");
  // The reference is still good here, because only the other player's vector has grown since it
  // was taken.
  s.target = thing->transform();
  player->PlayFeedbacks();
  engine.Frame();
  engine.Frame();
  EXPECT_GT(glm::length(thing->transform()->position()), 0.001f);
  // The move comes in the middle of the shake. A shake that put back the position saved at its
  // start would end at the origin and lose these 5 units; one that takes off only its own offset
  // ends at (0, 0, 5).
  thing->transform()->SetPosition(thing->transform()->position() + Vec3(0, 0, 5));
  Seconds(0.4f);
  EXPECT_NEAR(glm::length(thing->transform()->position() - Vec3(0, 0, 5)), 0.f, 1e-5f);
}

TEST_F(FeedbackScene, ADetachedSequenceOutlivesItsOwnerAndIsRemovedWhenOver) {
  GameObject* villager = GameObject::Create("Villager");
  owner->transform()->SetParent(villager->transform(), false);
  owner->transform()->SetLocalPosition(Vec3(0, 1, 0));
  villager->transform()->SetPosition(Vec3(5, 0, 0));
  GameObject* puff = GameObject::Create("Puff", owner->transform());
  auto* emitter = puff->AddComponent<ParticleEmitter>();
  emitter->emitting = false;
  emitter->lifetime = 0.5f;
  // With no spread in lifetime the length of the sequence is exact: the burst ends at 0 + 0.5 s,
  // later than the pulse at 0.3 s, so SequenceLength gives 0.5.
  emitter->lifetimeRandomness = 0.f;
  FeedbackStep& b = Add(FeedbackType::ParticleBurst);
  b.particles = emitter;
  b.count = 10;
  Add(FeedbackType::HapticPulse, 0.3f);
  player->playDetached = true;
  EXPECT_NEAR(player->SequenceLength(), 0.5f, 1e-6f);

  player->PlayFeedbacks();
  // Its owner goes the moment it plays, as a dying villager does.
  villager->SetActive(false);
  EXPECT_EQ(emitter->particleCount(), 0) << "the original itself does not play";
  // The original emitter sits under the inactive villager and is not found, so the one result is
  // the copy.
  std::vector<ParticleEmitter*> live = FindObjectsOfType<ParticleEmitter>();
  ASSERT_EQ(live.size(), 1u);
  ParticleEmitter* copy = live[0];
  EXPECT_EQ(copy->particleCount(), 10);
  EXPECT_EQ(copy->transform()->root()->parent(), nullptr);
  // The copy keeps the world position of the original: the villager at (5, 0, 0) plus the owner's
  // local (0, 1, 0).
  EXPECT_NEAR(glm::length(copy->transform()->position() - Vec3(5, 1, 0)), 0.f, 1e-5f);
  // A Ref reads as null once its object is destroyed, so it can be asked after the removal, when a
  // raw pointer would dangle.
  Ref<GameObject> copyRoot(copy->transform()->root()->gameObject());
  // Past the pulse at 0.3 s but short of the 0.5 s length, so the copy must have pulsed and still
  // exist.
  Seconds(0.4f);
  EXPECT_EQ(Haptics::playedCount(), 1) << "delayed steps run on the copy";
  EXPECT_TRUE(copyRoot.get());
  Seconds(0.3f);
  EXPECT_FALSE(copyRoot.get()) << "removed once its particles are over";
}

TEST_F(FeedbackScene, SpawnMakesATemplateCopyUnderItsParentOrWhereThePlayerIs) {
  GameObject* label = GameObject::CreatePrototype("HitLabel");
  label->tag = "Label";
  GameObject* hud = GameObject::Create("Hud");
  owner->transform()->SetPosition(Vec3(2, 0, 0));
  FeedbackStep& under = Add(FeedbackType::Spawn);
  under.prefab = label;
  under.parent = hud->transform();
  FeedbackStep& loose = Add(FeedbackType::Spawn);
  loose.prefab = label;
  loose.lifetime = 0.2f;
  player->PlayFeedbacks();
  ASSERT_EQ(hud->transform()->childCount(), 1);
  GameObject* made = hud->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(made->name, "HitLabel");
  EXPECT_FALSE(made->isPrototype());
  GameObject* other = nullptr;
  // The loose copy has no parent to reach it through, so it is found by the tag it took from the
  // template. The copy under the HUD carries the same tag and is passed over.
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Label"))
    if (g != made) other = g;
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->transform()->position(), Vec3(2, 0, 0));
  Ref<GameObject> otherRef(other);
  Seconds(0.3f);
  EXPECT_FALSE(otherRef.get()) << "a lifetime removes it";
  EXPECT_EQ(hud->transform()->childCount(), 1) << "without one it stays";
}

TEST_F(FeedbackScene, SoundsAndParticlesNeverShiftTheGamesRandomNumbers) {
  auto* emitter = owner->AddComponent<ParticleEmitter>();
  emitter->emitting = false;
  Add(FeedbackType::ParticleBurst).count = 50;
  Add(FeedbackType::Sound).sound = SoundEffect::Burst;
  auto* audio = engine.AddSystem<AudioSystem>(false);
  ASSERT_TRUE(audio->StartRecording(::testing::TempDir() + "chromashot_fb_rng.wav"));
  Random::InitState(7);
  const uint32_t cosmeticFirst = CosmeticRandom::generator().NextU32();
  // Every draw moves its stream on, so the seed is set again before each comparison and before the
  // effects play.
  Random::InitState(7);
  EXPECT_EQ(CosmeticRandom::generator().NextU32(), cosmeticFirst) << "InitState reseeds the cosmetic stream too";
  Random::InitState(7);
  player->PlayFeedbacks();
  engine.Frame();
  // The game's first number after the effects have run. It must equal the first number after a
  // fresh seed, drawn below; a single draw by an effect from this stream would shift it.
  const int drawn = Random::Range(0, 1 << 30);
  EXPECT_NE(CosmeticRandom::generator().NextU32(), cosmeticFirst) << "the effects drew from the cosmetic stream";
  EXPECT_EQ(emitter->particleCount(), 50);
  Random::InitState(7);
  EXPECT_EQ(Random::Range(0, 1 << 30), drawn) << "the effects drew from the game's stream";
  audio->StopRecording();
}

// A footstep far away is quieter than one close by; a screen's sequence plays as it is
// switched on.
TEST_F(FeedbackScene, ASoundFadesBeyondItsFullVolumeDistanceAndASequenceMayPlayOnEnable) {
  FeedbackStep& s = Add(FeedbackType::Sound);
  s.sound = SoundEffect::Tick;
  // Random pitch or volume would change the peaks from play to play and spoil the ratios measured
  // below.
  s.pitchRandomness = 0.f;
  s.volumeRandomness = 0.f;
  s.fullVolumeDistance = 4.f;
  auto* audio = engine.AddSystem<AudioSystem>(false);
  // The process id keeps test processes running side by side from writing the same file.
  const std::string path = ::testing::TempDir() + "chromashot_fb_distance_" + std::to_string(::getpid()) + ".wav";
  ASSERT_TRUE(audio->StartRecording(path));
  // At 3, 8 and 16 units from the camera, 0.2 s apart.
  for (float d : {3.f, 8.f, 16.f}) {
    owner->transform()->SetPosition(cam->transform()->position() + Vec3(0, 0, d));
    player->PlayFeedbacks();
    Seconds(0.2f);
  }
  ASSERT_TRUE(audio->StopRecording());
  int rate = 0;
  std::vector<int16_t> mix;
  ASSERT_TRUE(ReadWav16(path, rate, mix));
  std::remove(path.c_str());
  // The loudest sample, sign ignored, in the k-th 0.2 s of the recording, which is the stretch
  // belonging to the k-th play. At a rate of 48000, for instance, k = 1 looks at samples 9600 to
  // 19199. A recording that ends early just shortens the window.
  auto peak = [&](int k) {
    int p = 0;
    for (size_t i = size_t(k * 0.2 * rate); i < size_t((k + 1) * 0.2 * rate) && i < mix.size(); ++i)
      p = std::max(p, std::abs(int(mix[i])));
    return float(p);
  };
  // Stops the test on a silent recording, which would make the ratios below divide by zero.
  ASSERT_GT(peak(0), 5000.f);
  EXPECT_NEAR(peak(1) / peak(0), 0.5f, 0.02f) << "twice the full-volume distance: half as loud";
  // Volume falls as full-volume distance over distance: 4 / 8 is a half and 4 / 16 a quarter,
  // while 3 units lies inside the full-volume range.
  EXPECT_NEAR(peak(2) / peak(0), 0.25f, 0.02f);

  // The three plays above are already counted, so the checks compare with this figure and not with
  // zero.
  const int before = audio->playedCount(SoundEffect::Tick);
  player->playOnEnable = true;
  owner->SetActive(false);
  EXPECT_EQ(audio->playedCount(SoundEffect::Tick), before);
  owner->SetActive(true);
  EXPECT_EQ(audio->playedCount(SoundEffect::Tick), before + 1);
}

TEST_F(FeedbackScene, ParticleBurstUsesTheNamedOrTheOwnEmitter) {
  auto* own = owner->AddComponent<ParticleEmitter>();
  own->emitting = false;
  GameObject* other = GameObject::Create("Sparks");
  auto* named = other->AddComponent<ParticleEmitter>();
  named->emitting = false;
  // This step names no emitter and so falls back to the one on the player's own object. The two
  // counts differ, so a burst sent to the wrong emitter would show.
  Add(FeedbackType::ParticleBurst).count = 12;
  FeedbackStep& second = Add(FeedbackType::ParticleBurst);
  second.particles = named;
  second.count = 30;
  player->PlayFeedbacks();
  EXPECT_EQ(own->particleCount(), 12);
  EXPECT_EQ(named->particleCount(), 30);
}

TEST_F(FeedbackScene, SoundStepsReachTheMixer) {
  // The last argument, 0, keeps a driver already chosen in the environment. This has to come
  // before the audio system is added, since that is when the device is opened.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto* audio = engine.AddSystem<AudioSystem>();
  if (!audio->deviceOpen()) GTEST_SKIP() << "no SDL audio driver";
  FeedbackStep& s = Add(FeedbackType::Sound);
  s.sound = SoundEffect::Coin;
  player->PlayFeedbacks();
  EXPECT_EQ(audio->activeVoices(), 1);
}

// A burst marked tinted takes the colour the sequence was played with, the others keep
// their own; particles keep the colour they were born with when the next play brings
// another (two parts of different colours bursting in quick succession), and a
// detached copy carries the colour along.
TEST_F(FeedbackScene, TintedBurstsTakeThePlayedColourAndKeepIt) {
  // The emitters are children of the owner, so a detached copy of the owner brings its own Sparks
  // and Dust.
  auto make = [this](const char* name) {
    auto* e = GameObject::Create(name, owner->transform())->AddComponent<ParticleEmitter>();
    e->emitting = false;
    e->lifetime = 1.f;
    e->startColor = Color(1.f, 1.f, 1.f, 0.8f);
    e->endColor = Color(0.5f, 0.5f, 0.5f, 0.f);
    return e;
  };
  ParticleEmitter* sparks = make("Sparks");
  ParticleEmitter* dust = make("Dust");
  FeedbackStep& a = Add(FeedbackType::ParticleBurst);
  a.particles = sparks;
  a.count = 5;
  a.tinted = true;
  FeedbackStep& b = Add(FeedbackType::ParticleBurst);
  b.particles = dust;
  b.count = 5;
  const Color red(1.f, 0.1f, 0.f, 1.f), blue(0.f, 0.2f, 1.f, 1.f);
  player->PlayFeedbacks(red);
  player->PlayFeedbacks(blue);
  // Played without a colour, the tinted burst goes back to the emitter's own white and does not
  // reuse the blue of the play before.
  player->PlayFeedbacks();
  ASSERT_EQ(sparks->particleCount(), 15);
  ASSERT_EQ(dust->particleCount(), 15);
  // The tint multiplies the start colour, so an opaque tint leaves the emitter's alpha of 0.8. The
  // particles lie in order of birth, five to a play, so i / 5 picks the colour of the play that
  // made each one.
  const Color expected[] = {Color(1.f, 0.1f, 0.f, 0.8f), Color(0.f, 0.2f, 1.f, 0.8f), Color(1.f, 1.f, 1.f, 0.8f)};
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(sparks->ColorAt(sparks->particles()[size_t(i)]), expected[i / 5]) << "spark " << i;
    EXPECT_EQ(dust->ColorAt(dust->particles()[size_t(i)]), Color(1.f, 1.f, 1.f, 0.8f)) << "dust " << i;
  }
  // Half-way through its life a red spark is half-way to a darker red, alpha fading.
  Seconds(0.5f);
  // The tint applies to the end colour too. Red goes from 1 to 0.5 and is 0.75 half-way, green
  // from 0.1 to 0.05 gives 0.075, and alpha from 0.8 to 0 gives 0.4.
  const Color mid = sparks->ColorAt(sparks->particles()[0]);
  EXPECT_NEAR(mid.r, 0.75f, 0.02f);
  EXPECT_NEAR(mid.g, 0.075f, 0.01f);
  EXPECT_NEAR(mid.a, 0.4f, 0.02f);

  // Empties the original, so a count of zero after the detached play proves that none of the new
  // particles were born in it.
  sparks->Clear();
  player->playDetached = true;
  player->PlayFeedbacks(blue);
  EXPECT_EQ(sparks->particleCount(), 0) << "the copy plays, not the original";
  int copies = 0;
  for (ParticleEmitter* e : FindObjectsOfType<ParticleEmitter>())
    if (e != sparks && e->gameObject()->name == "Sparks") {
      ++copies;
      ASSERT_EQ(e->particleCount(), 5);
      // No frame has run since the burst, so the particle still shows its start colour, tinted
      // with the blue of this play.
      EXPECT_EQ(e->ColorAt(e->particles()[0]), expected[1]);
    }
  EXPECT_EQ(copies, 1);
}
