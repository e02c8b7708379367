/*
 * Runs tweens through an engine in steps of a sixteenth of a second and compares positions,
 * scales, callback counts and handles with values worked out by hand. The fixture owns the engine,
 * adds the tween system to it and gives the tests one object to animate; a tween moves when Run
 * advances the frames. The ease functions are checked first, without an engine, because the later
 * expected values build on them. The last tests drive the same tweens through a component, whose
 * fields must be set before the first frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"
#include "platform/tween/Register.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenSystem.h"

namespace {

// Members are initialised in the order they are declared, so the engine has to stay first: the
// tween system is added to it, and the object is created once it exists.
struct TweenTest : ::testing::Test {
  Engine engine;
  TweenSystem* tweens = engine.AddSystem<TweenSystem>();
  GameObject* go = GameObject::Create("box");
  Transform* t = go->transform();

  // The default step of 1/16 s has an exact binary form, so sums of frames carry no rounding error
  // and eight of them make exactly 0.5 s. That lets the tests look one frame before an end and
  // again right on it.
  void Run(float seconds, float dt = 0.0625f) { engine.RunSeconds(seconds, dt); }
};

// ---- eases --------------------------------------------------------------------

TEST(EaseTest, HandCheckedPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Worked examples: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InOutQuad at 0.25 is 2 *
  // 0.25 * 0.25 = 0.125. The back eases leave the range 0 to 1 on purpose, so a result must not be
  // clamped.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},        {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},   {Ease::InSine, 0.5f, 0.2928932f},  {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InOutBack, 0.75f, 1.0996818f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.2f, 0.3025f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseEvaluate(c.ease, c.t), c.expected, 1e-5f) << EnumNames<Ease>::names[int(c.ease)] << " at " << c.t;
  // Counts up to OutBounce, so an ease placed after it in the enum would be skipped here. A curve
  // that missed 0 or 1 at its ends would make a tween jump as it starts or finishes.
  for (int e = 0; e <= int(Ease::OutBounce); ++e) {
    EXPECT_NEAR(EaseEvaluate(Ease(e), 0.f), 0.f, 1e-6f) << EnumNames<Ease>::names[e];
    EXPECT_NEAR(EaseEvaluate(Ease(e), 1.f), 1.f, 1e-6f) << EnumNames<Ease>::names[e];
  }
}

// ---- clocks -------------------------------------------------------------------

TEST_F(TweenTest, ScaledAndUnscaledClocksUnderSlowMotion) {
  engine.SetTimeScale(0.2f);
  // A negative time means that the callback has not run yet.
  float scaledAt = -1.f, unscaledAt = -1.f;
  Tween::Delay(0.5f, [&] { scaledAt = Time::unscaledTime(); });
  Tween::Delay(0.5f, Clock::Unscaled, [&] { unscaledAt = Time::unscaledTime(); });
  Tween::MoveLocal(t, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear).SetClock(Clock::Unscaled);

  // Seven frames, one short of the half second.
  Run(0.4375f);
  EXPECT_LT(unscaledAt, 0.f);
  Run(0.0625f);
  EXPECT_FLOAT_EQ(unscaledAt, 0.5f);  // real time, whatever the time scale
  EXPECT_NEAR(t->localPosition().x, 5.f, 1e-4f);
  EXPECT_LT(scaledAt, 0.f);

  Run(1.9375f);  // 2.4375 s real = 0.4875 s of game time
  EXPECT_LT(scaledAt, 0.f);
  Run(0.0625f);
  EXPECT_NEAR(scaledAt, 2.5f, 1e-4f);  // 0.5 s of game time at a fifth of the speed
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

// One real second at scale 0.2 is 0.2 s of game time, so the first object covers 2 of 10 units.
// The second tween's own factor of 2 multiplies that to 0.4 s, which gives 4.
TEST_F(TweenTest, ScaledTweenFollowsTimeScaleAndItsOwnFactor) {
  engine.SetTimeScale(0.2f);
  Tween::MoveLocal(t, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear);
  GameObject* other = GameObject::Create("other");
  Tween::MoveLocal(other->transform(), {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear).SetTimeScale(2.f);
  Run(1.f);
  EXPECT_NEAR(t->localPosition().x, 2.f, 1e-4f);
  EXPECT_NEAR(other->transform()->localPosition().x, 4.f, 1e-4f);
}

// ---- values, callbacks, delays ------------------------------------------------

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndIsExact) {
  float value = 2.f;
  int updates = 0, completes = 0;
  Tween::To<float>([&] { return value; }, [&](float v) { value = v; }, 6.f, 1.f)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completes; });
  Run(0.5f);
  EXPECT_NEAR(value, 2.f + 4.f * 0.75f, 1e-4f);
  // Goes half a second past the end, so a tween that kept running would show up as more than 16
  // updates or a second completion.
  Run(1.f);
  EXPECT_EQ(value, 6.f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(updates, 16);  // one a frame, the last at the end value
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
  Tween::MoveLocal(t, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(0.25f);
  EXPECT_EQ(t->localPosition().x, 0.f);
  t->SetLocalPosition({6.f, 0.f, 0.f});  // moved by something else while waiting
  // The delay ends here and the start is read as 6, so half of the way to 10 is 8 later on. A
  // start stored at creation would give 5 there.
  Run(0.25f);
  EXPECT_NEAR(t->localPosition().x, 6.f, 1e-4f);
  Run(0.5f);
  EXPECT_NEAR(t->localPosition().x, 8.f, 1e-4f);
}

TEST_F(TweenTest, RelativeAndSpeedBased) {
  t->SetLocalPosition({1.f, 0.f, 0.f});
  // Relative makes the end 1 + 10 = 11. Speed based turns the last argument from seconds into
  // units a second, so 10 units at 5 take 2 s.
  Tweener tw = Tween::MoveLocal(t, {10.f, 0.f, 0.f}, 5.f).SetRelative().SetSpeedBased().SetEase(Ease::Linear);
  Run(1.f);
  EXPECT_NEAR(t->localPosition().x, 6.f, 1e-4f);  // 5 units a second towards 11
  Run(0.9375f);
  EXPECT_TRUE(tw.IsActive());
  Run(0.0625f);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(t->localPosition().x, 11.f);
}

// The outer delay fires in frame 1 and the one it makes in frame 2, although both wait zero
// seconds. If new tweens joined the running step, a callback that keeps making zero delays could
// hold up a frame without end.
TEST_F(TweenTest, MadeInsideACallbackStartsWithTheNextStep) {
  std::vector<int64_t> frames;
  Tween::Delay(0.f, [&] {
    frames.push_back(Time::frameCount());
    Tween::Delay(0.f, [&] { frames.push_back(Time::frameCount()); });
  });
  engine.RunFrames(3, 0.0625f);
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));
}

// ---- loops --------------------------------------------------------------------

TEST_F(TweenTest, Loops) {
  struct Case {
    int loops;
    LoopType type;
    float at;
    float expected;
    bool active;
  };
  // A count of -1 loops without end. Yoyo passes alternate: at 6.25 the seventh pass runs forward
  // and is at 2.5, at 7.75 the eighth runs back and is at 10 * (1 - 0.75) = 2.5.
  const Case cases[] = {
      {2, LoopType::Yoyo, 0.5f, 5.f, true},       {2, LoopType::Yoyo, 1.5f, 5.f, true},
      {2, LoopType::Yoyo, 1.75f, 2.5f, true},     {2, LoopType::Yoyo, 3.f, 0.f, false},  // even yoyo ends at the start
      {3, LoopType::Yoyo, 3.f, 10.f, false},      {3, LoopType::Restart, 1.25f, 2.5f, true},
      {3, LoopType::Restart, 3.f, 10.f, false},   {-1, LoopType::Yoyo, 6.25f, 2.5f, true},
      {-1, LoopType::Yoyo, 7.75f, 2.5f, true},    {-1, LoopType::Restart, 20.5f, 5.f, true},
  };
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create("looper");
    Tweener tw = Tween::MoveLocal(g->transform(), {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Run(c.at);
    EXPECT_NEAR(g->transform()->localPosition().x, c.expected, 1e-3f)
        << c.loops << " " << EnumNames<LoopType>::names[int(c.type)] << " at " << c.at;
    EXPECT_EQ(tw.IsActive(), c.active) << c.loops << " at " << c.at;
    // Endless loops and cases stopped halfway are still active here, and the engine is shared by
    // all cases.
    tw.Kill();
    DestroyImmediate(g);
  }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwards) {
  Tween::MoveLocal(t, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Run(1.25f);  // a quarter into the way back: where the forward pass was at 0.75
  // This is 5.625. Starting the ease afresh for the way back would give 10 * (1 - 0.25 * 0.25) =
  // 9.375 instead.
  EXPECT_NEAR(t->localPosition().x, 10.f * 0.75f * 0.75f, 1e-3f);
}

// ---- kill ---------------------------------------------------------------------

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  GameObject* b = GameObject::Create("b");
  int completeA = 0, completeB = 0;
  Tweener a = Tween::MoveLocal(t, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completeA; });
  Tweener tb = Tween::MoveLocal(b->transform(), {10.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completeB; });
  Run(0.5f);
  a.Kill();
  // Passing true jumps to the end value and runs the completion callback at once, before another
  // frame; the plain kill above leaves the object where it was.
  tb.Kill(true);
  EXPECT_NEAR(t->localPosition().x, 5.f, 1e-4f);
  EXPECT_EQ(completeA, 0);
  EXPECT_EQ(b->transform()->localPosition().x, 10.f);
  EXPECT_EQ(completeB, 1);
  Run(1.f);
  EXPECT_NEAR(t->localPosition().x, 5.f, 1e-4f);
  EXPECT_EQ(completeA + completeB, 1);
  tb.Kill(true);  // a stale handle does nothing
  EXPECT_EQ(completeB, 1);
}

TEST_F(TweenTest, KillEveryTweenOfATargetAndKillAll) {
  GameObject* b = GameObject::Create("b");
  Tween::MoveLocal(t, {1.f, 0.f, 0.f}, 1.f);
  Tween::ScaleLocal(t, 2.f, 1.f);
  Tween::Delay(t, 1.f, Clock::Scaled, [] {});
  Tween::MoveLocal(b->transform(), {1.f, 0.f, 0.f}, 1.f);
  EXPECT_TRUE(Tween::IsTweening(t));
  // The move, the scale and the delay all carry the same transform as target, so the count is 3;
  // the tween of the other object stays.
  EXPECT_EQ(Tween::KillTarget(t), 3);
  EXPECT_FALSE(Tween::IsTweening(t));
  EXPECT_TRUE(Tween::IsTweening(b->transform()));
  Tween::Delay(1.f, [] {});
  Tween::KillAll();
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KillFromItsOwnCallbacksIsSafe) {
  // Declared before the tween so that the callback can capture it by reference; it is assigned by
  // the time the first frame runs the callback.
  Tweener self;
  int updates = 0;
  self = Tween::MoveLocal(t, {1.f, 0.f, 0.f}, 1.f).OnUpdate([&] {
    ++updates;
    self.Kill();
  });
  // Ends all tweens, this one included, while the system is in the middle of stepping them.
  Tweener other = Tween::Delay(0.f, [&] { Tween::KillAll(); });
  Run(0.25f);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(other.IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

// ---- targets ------------------------------------------------------------------

TEST_F(TweenTest, DestroyedTargetDropsTheTweenSilently) {
  GameObject* child = GameObject::Create("child", t);
  int calls = 0;
  Tween::MoveLocal(child->transform(), {1.f, 0.f, 0.f}, 1.f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  // Tied to the game object here, to its transform above and through SetTarget below; destroying
  // the parent has to end all three.
  Tween::Delay(child, 0.5f, Clock::Unscaled, [&] { ++calls; });
  Tween::Delay(0.5f, [&] { ++calls; }).SetTarget(go);
  Run(0.25f);
  const int before = calls;
  // The fixture's own object and transform are gone after this, so the rest of the test must not
  // touch them.
  Destroy(go);  // the parent: the child goes with it
  Run(1.f);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

// ---- rotation, scale, punch, field of view ------------------------------------

TEST_F(TweenTest, RotationShortWayAndBeyond360) {
  Tween::Rotate(t, {0.f, 270.f, 0.f}, 1.f).SetEase(Ease::Linear);
  Run(0.5f);
  // The short way to 270 is 90 degrees to the left: halfway points at -45.
  const Vec3 f = t->forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, -45.f, 0.05f);
  Run(0.5f);
  // atan2 answers between -180 and 180, so a yaw of 270 reads as -90.
  EXPECT_NEAR(std::atan2(t->forward().x, t->forward().z) * Mathf::Rad2Deg, -90.f, 0.05f);

  GameObject* spinner = GameObject::Create("spinner");
  std::vector<float> yaws;
  Tween::RotateLocal(spinner->transform(), {0.f, 720.f, 0.f}, 1.f, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .OnUpdate([&] {
        const Vec3 fw = spinner->transform()->forward();
        yaws.push_back(std::atan2(fw.x, fw.z) * Mathf::Rad2Deg);
      });
  Run(1.f);
  ASSERT_EQ(yaws.size(), 16u);  // 45 degrees a frame: two whole turns
  // Entry i holds 45 * (i + 1) degrees, wrapped: entry 5 is 270, read as -90, and entry 9 is 450,
  // read as 90. Entries at 180 are left out, since rounding could flip their sign.
  EXPECT_NEAR(yaws[1], 90.f, 0.05f);
  EXPECT_NEAR(yaws[2], 135.f, 0.05f);
  EXPECT_NEAR(yaws[5], -90.f, 0.05f);
  EXPECT_NEAR(yaws[9], 90.f, 0.05f);  // into the second turn
  EXPECT_NEAR(yaws[14], -45.f, 0.05f);
}

TEST_F(TweenTest, PunchScaleSwingsAndSettles) {
  struct Case {
    float elasticity;
    bool goesBelow;
  };
  for (const Case c : {Case{1.f, true}, Case{0.f, false}}) {
    GameObject* g = GameObject::Create("label");
    g->transform()->SetLocalScale(Vec3(2.f));
    // Both start outside the range of the swing, so the first update replaces them.
    float lo = 10.f, hi = 0.f;
    Tween::PunchScale(g->transform(), Vec3(0.5f), 0.3f, 10, c.elasticity).OnUpdate([&] {
      lo = std::min(lo, g->transform()->localScale().x);
      hi = std::max(hi, g->transform()->localScale().x);
    });
    // Steps of 1/240 s give 72 samples of the short punch; the default step would give about five
    // and could miss the peaks.
    engine.RunSeconds(0.3f, 1.f / 240.f);
    EXPECT_GT(hi, 2.3f);
    EXPECT_EQ(lo < 1.99f, c.goesBelow) << c.elasticity;
    EXPECT_EQ(g->transform()->localScale(), Vec3(2.f));
    EXPECT_FALSE(Tween::IsTweening(g->transform()));
  }
}

// Offers just the public field that the tween changes, so the test needs no real camera.
class FakeCamera : public Behaviour {
  CS_OBJECT(FakeCamera)
 public:
  float fieldOfView = 60.f;
};

TEST_F(TweenTest, FieldOfViewTiedToTheCamera) {
  auto* cam = go->AddComponent<FakeCamera>();
  Tween::FieldOfView(cam, 40.f, 1.f).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(cam->fieldOfView, 50.f, 1e-4f);
  // Removes the component but keeps its game object, so the tween has to watch the camera itself.
  DestroyImmediate(cam);
  Run(1.f);  // the tween notices the camera is gone instead of writing to it
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

// ---- the authored tween animation ---------------------------------------------

TEST_F(TweenTest, TweenAnimationPausesRewindsAndPlays) {
  RegisterTweenTypes();
  auto* anim = go->AddComponent<TweenAnimation>();
  // Set before the first frame, because Start builds the tween from these fields.
  anim->animationType = TweenAnimationType::LocalMove;
  anim->endValue = {4.f, 0.f, 0.f};
  anim->ease = Ease::Linear;
  Run(0.5f);  // Start creates the tween on the first frame, which it also steps
  EXPECT_NEAR(t->localPosition().x, 2.f, 1e-4f);
  EXPECT_TRUE(Operations::Invoke(go, "Pause"));
  Run(0.5f);
  EXPECT_NEAR(t->localPosition().x, 2.f, 1e-4f);
  // Continues from 2 rather than starting over; the second that follows is longer than the half
  // that is left.
  anim->Play();
  Run(1.f);
  EXPECT_EQ(t->localPosition().x, 4.f);
  EXPECT_FALSE(anim->IsPlaying());
  // Works on a tween that has already finished, and puts the position back at once, without
  // waiting for a frame.
  anim->Rewind();
  EXPECT_EQ(t->localPosition().x, 0.f);
  Run(0.25f);
  EXPECT_EQ(t->localPosition().x, 0.f);  // rewound tweens wait, paused
  anim->Play();
  Run(0.25f);
  EXPECT_NEAR(t->localPosition().x, 1.f, 1e-4f);
  DestroyImmediate(anim);  // removing the component stops its tween, the object stays
  Run(1.f);
  EXPECT_NEAR(t->localPosition().x, 1.f, 1e-4f);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, TweenAnimationWithoutAutoPlayWaitsForPlay) {
  auto* anim = go->AddComponent<TweenAnimation>();
  anim->animationType = TweenAnimationType::LocalScale;
  anim->endValue = Vec3(3.f);
  anim->autoPlay = false;
  anim->ease = Ease::Linear;
  Run(0.5f);
  EXPECT_EQ(t->localScale(), Vec3(1.f));
  // Starts the animation although it has never played, and a second later the scale is exactly 3.
  anim->Restart();
  Run(1.f);
  EXPECT_EQ(t->localScale(), Vec3(3.f));
}

}  // namespace
