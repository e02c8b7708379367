/*
 * Drives animated figures through engine frames and checks what their state machines do: which
 * transitions fire and when, what behaviours and events are told, how the bone is posed and what
 * validation reports. The fixture registers two hand-made clips and the behaviours, operations and
 * parameters that states refer to by name. A typical test fills in the states, spawns a figure,
 * sets parameters, steps the engine, then reads the animator, the bone or the recorded calls.
 * Parameters meant for the starting state must be set before the animator's first step, since that
 * step enters the state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Register.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"

namespace {
// Global because the animator makes the Recorder instances itself from their type name, so a test
// holds no pointer to them. It outlives a single test, hence the clear in SetUp().
std::vector<std::string> g_log;

// Records what the animator tells it.
class Recorder : public StateMachineBehaviour {
 public:
  // States name the behaviour by this string, and validation messages print it, so changing it
  // breaks the "Recorder" entries and the expected texts below.
  static constexpr const char* StaticTypeName() { return "Recorder"; }
  const char* TypeName() const override { return "Recorder"; }
  std::string label = "?";
  // Not used by the callbacks. It gives the validation test a number field that the text "fast"
  // cannot fill.
  float scale = 1.f;
  // Makes the fields settable by name: a state's setting {"label", "A1"} reaches label through
  // here, and a setting with a name not visited here is reported as "no field".
  void Fields(FieldVisitor& v) override {
    Visit(v, "label", label);
    Visit(v, "scale", scale);
  }
  void OnStateEnter(Animator&) override { g_log.push_back("enter " + label); }
  void OnStateExit(Animator&) override { g_log.push_back("exit " + label); }
};

// The animated object's component that animation events call.
class EventSink : public Component {
  // Events reach this component through the operation names "Hit" and "Say" bound in SetUp(), not
  // through a direct call from the tests.
  CS_OBJECT(EventSink)
 public:
  std::vector<float> at, atReal;  // scaled and unscaled time of each call
  std::vector<std::string> args;
  // Stores both clocks so that a test under a slowed time scale can check the scaled moment and
  // the real moment of the same call.
  void Hit() {
    at.push_back(Time::time());
    atReal.push_back(Time::unscaledTime());
  }
  void Say(std::string s) { args.push_back(s); }
};

void MakeTestClips() {
  // "Swing": the bone "Arm" turns about Y from 0 to 90 degrees and back over 1 s.
  auto swing = std::make_shared<AnimationClip>();
  swing->name = "Swing";
  swing->length = 1.f;
  swing->interpolation = Interpolation::Linear;
  // Position keys are offsets from the bone's rest, not absolute places: with the arm resting at y
  // = 2, the key y = 1 at 0.5 s gives y = 3 at a position scale of 1.
  swing->tracks.push_back({"Arm",
                           {{0.f, Vec3(0.f)}, {0.5f, Vec3(0.f, 1.f, 0.f)}, {1.f, Vec3(0.f)}},
                           {{0.f, kIdentityQuat}, {0.5f, QuatAngleAxis(90.f, Vector3::up)}, {1.f, kIdentityQuat}}});
  // Lets an event refer to 0.5 s by the name "Top" instead of by a time of its own.
  swing->markers.push_back({"Top", 0.5f});
  AnimationClips::Register(swing);
  // "Hold": the arm held at 90 degrees about X, 2 s long.
  auto hold = std::make_shared<AnimationClip>();
  hold->name = "Hold";
  hold->length = 2.f;
  hold->loop = false;
  // No position keys and a single rotation key, so the pose is constant. The blend test can then
  // treat it as a fixed target while the clip's 2 s length still serves the exit time tests.
  hold->tracks.push_back({"Arm", {}, {{0.f, QuatAngleAxis(90.f, Vector3::right)}}});
  AnimationClips::Register(hold);
}

// Bool and trigger conditions leave th at 0; the Greater and Less cases pass a threshold.
AnimatorCondition Cond(const std::string& p, AnimatorConditionMode m, float th = 0.f) { return {p, m, th}; }

// With the default duration of 0 the change is complete within one frame, so a test can compare
// state names straight after Frame(). Blend tests pass a duration instead.
AnimatorTransition To(const std::string& to, std::vector<AnimatorCondition> c, float duration = 0.f) {
  AnimatorTransition t;
  t.to = to;
  t.conditions = std::move(c);
  t.duration = duration;
  return t;
}

// The loop flag here is separate from the clip's own: State("B", "Hold") loops by its definition
// although the clip was made with loop = false.
AnimatorStateDef State(const std::string& name, const std::string& clip, bool loop = true) {
  AnimatorStateDef s;
  s.name = name;
  s.clip = clip;
  s.loop = loop;
  return s;
}

// GoogleTest builds a new fixture object for each test, so the engine, its objects and sm start
// fresh, while g_log carries over until SetUp() clears it.
struct AnimatorTest : ::testing::Test {
  void SetUp() override {
    g_log.clear();
    RegisterAnimTypes();
    MakeTestClips();
    // Registration has to come before a state naming "Recorder" is validated or entered, because
    // the type is looked up by string; the same holds for the operations below.
    StateBehaviours::Register<Recorder>();
    TypeRegistry::RegisterComponent<EventSink>();
    Operations::Register<EventSink>("Hit", &EventSink::Hit);
    Operations::Register<EventSink>("Say", &EventSink::Say);
    engine.AddSystem<AnimationSystem>();
    sm = engine.CreateAsset<AnimatorStateMachine>();
    // The names and types are part of the tests: "Crouching" as a Bool is what makes Greater
    // unsuitable in the validation test, and "Land" as a Trigger is what gets consumed.
    sm->parameters = {{"Speed", AnimatorParameterType::Float},
                      {"Crouching", AnimatorParameterType::Bool},
                      {"Land", AnimatorParameterType::Trigger},
                      {"Offset", AnimatorParameterType::Float}};
  }
  // A figure: root with the Animator, a child bone "Arm" resting at (0, 2, 0).
  Animator* Spawn() {
    // The bone is found by its name under the root, so the child must be called "Arm" like the
    // clips' tracks. A second call overwrites arm and sink, which then refer to the newest figure
    // alone.
    GameObject* root = GameObject::Create("Figure");
    arm = GameObject::Create("Arm", root->transform());
    arm->transform()->SetLocalPosition(Vec3(0.f, 2.f, 0.f));
    sink = root->AddComponent<EventSink>();
    Animator* a = root->AddComponent<Animator>();
    a->controller = sm;
    return a;
  }
  // A bare Frame() advances 0.02 s, which the spawner test relies on when it expects a normalized
  // time of 0.02 after one step of a 1 s clip.
  Engine engine{EngineSettings{0, 0.02f}};
  AnimatorStateMachine* sm = nullptr;
  GameObject* arm = nullptr;
  EventSink* sink = nullptr;
};

TEST_F(AnimatorTest, TransitionsFireOnTheirConditions) {
  using Setter = void (*)(Animator&);
  struct Case {
    const char* name;
    AnimatorCondition cond;
    Setter before;  // holds on the first frame, so the condition is false there
    Setter set;
    bool fires;
  };
  const Setter none = [](Animator&) {};
  // Speed starts at 0.5 because both comparisons are strict: neither Greater 0.5 nor Less 0.5
  // holds there. Left at 0, the Less cases would be true on the first frame and leave A too early.
  const Setter slow = [](Animator& a) { a.SetFloat("Speed", 0.5f); };
  // IfNot would already hold with the bool unset, so these cases begin with it set.
  const Setter crouch = [](Animator& a) { a.SetBool("Crouching", true); };
  const Case cases[] = {
      {"float above threshold", Cond("Speed", AnimatorConditionMode::Greater, 0.5f), slow, [](Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
      {"float at threshold", Cond("Speed", AnimatorConditionMode::Greater, 0.5f), slow, [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
      {"float below", Cond("Speed", AnimatorConditionMode::Less, 0.5f), slow, [](Animator& a) { a.SetFloat("Speed", 0.2f); }, true},
      {"float not below", Cond("Speed", AnimatorConditionMode::Less, 0.5f), slow, [](Animator& a) { a.SetFloat("Speed", 3.f); }, false},
      {"bool set", Cond("Crouching", AnimatorConditionMode::If), none, [](Animator& a) { a.SetBool("Crouching", true); }, true},
      {"bool unset", Cond("Crouching", AnimatorConditionMode::If), none, [](Animator&) {}, false},
      {"bool IfNot cleared", Cond("Crouching", AnimatorConditionMode::IfNot), crouch, [](Animator& a) { a.SetBool("Crouching", false); }, true},
      {"bool IfNot still set", Cond("Crouching", AnimatorConditionMode::IfNot), crouch, [](Animator&) {}, false},
      {"trigger", Cond("Land", AnimatorConditionMode::If), none, [](Animator& a) { a.SetTrigger("Land"); }, true},
      {"trigger reset", Cond("Land", AnimatorConditionMode::If), none, [](Animator& a) { a.SetTrigger("Land"); a.ResetTrigger("Land"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimatorStateDef a = State("A", "Swing"), b = State("B", "Hold");
    a.transitions.push_back(To("B", {c.cond}));
    sm->states = {a, b};
    // A fresh state machine for every case: each case gets its own asset.
    AnimatorStateMachine* own = engine.CreateAsset<AnimatorStateMachine>();
    // The parameter list is taken from the fixture's machine; sm itself is never given to an
    // animator in this test.
    own->parameters = sm->parameters;
    own->states = sm->states;
    GameObject* go = GameObject::Create("F");
    GameObject::Create("Arm", go->transform());
    Animator* anim = go->AddComponent<Animator>();
    anim->controller = own;
    c.before(*anim);
    engine.Frame();
    // Proves the condition was false at the start, so a later "B" can only come from the setter
    // under test.
    EXPECT_EQ(anim->currentStateName(), "A");
    c.set(*anim);
    engine.Frame();
    EXPECT_EQ(anim->currentStateName(), c.fires ? "B" : "A");
    // Removes the figure at once so that it is not stepped along with the next case's figure.
    DestroyImmediate(go);
  }
}

TEST_F(AnimatorTest, ExitTimeHoldsTheTransitionUntilTheStateHasPlayedThatFar) {
  AnimatorStateDef hold = State("Hold", "Hold", false), idle = State("Idle", "Swing");
  AnimatorTransition t;
  t.to = "Idle";
  t.hasExitTime = true;
  t.exitTime = 0.9f;  // 1.8 s of the 2 s clip
  t.duration = 0.f;
  hold.transitions.push_back(t);
  sm->states = {hold, idle};
  Animator* a = Spawn();
  // 1.7 s is 0.85 of the clip, short of 0.9. The further 0.12 s brings it to 1.82 s, or 0.91, and
  // the transition, having no conditions, is taken.
  engine.RunSeconds(1.7f, 0.02f);
  EXPECT_EQ(a->currentStateName(), "Hold");
  engine.RunSeconds(0.12f, 0.02f);
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, LoopingExitTimeWithConditionWaitsForTheNextLoop) {
  AnimatorStateDef a = State("A", "Swing"), b = State("B", "Hold");
  AnimatorTransition t = To("B", {Cond("Crouching", AnimatorConditionMode::If)});
  t.hasExitTime = true;
  t.exitTime = 0.5f;
  a.transitions.push_back(t);
  sm->states = {a, b};
  Animator* anim = Spawn();
  // The first chance, at 0.5 s, passes unused. Setting the bool at 0.6 s must not fire at once on
  // the grounds that 0.5 is already behind: the exit time has to be crossed again, at 1.5 s.
  engine.RunSeconds(0.6f, 0.02f);  // past 0.5 with the condition false
  anim->SetBool("Crouching", true);
  engine.RunSeconds(0.8f, 0.02f);  // 1.4 s: the next pass is at 1.5
  EXPECT_EQ(anim->currentStateName(), "A");
  // Reaches 1.52 s, just beyond the second crossing.
  engine.RunSeconds(0.12f, 0.02f);
  EXPECT_EQ(anim->currentStateName(), "B");
}

TEST_F(AnimatorTest, TriggerFiresOnceAndIsConsumed) {
  AnimatorStateDef idle = State("Idle", "Swing"), land = State("Land", "Hold", false);
  AnimatorTransition back;
  back.to = "Idle";
  back.hasExitTime = true;
  // 0.1 of the 2 s clip is 0.2 s, so the 0.5 s run below leaves Land well before it ends.
  back.exitTime = 0.1f;
  land.transitions.push_back(back);
  sm->states = {idle, land};
  // An any-state transition can be taken from Land as well as from Idle, so a trigger that stayed
  // pending would send the figure back into Land.
  sm->anyStateTransitions.push_back(To("Land", {Cond("Land", AnimatorConditionMode::If)}));
  Animator* a = Spawn();
  engine.Frame();
  a->SetTrigger("Land");
  EXPECT_TRUE(a->GetBool("Land"));  // pending reads true
  engine.Frame();
  EXPECT_EQ(a->currentStateName(), "Land");
  EXPECT_FALSE(a->GetBool("Land"));  // consumed by the transition
  engine.RunSeconds(0.5f, 0.02f);
  EXPECT_EQ(a->currentStateName(), "Idle");  // and not taken again
  // A reset trigger never fires.
  a->SetTrigger("Land");
  a->ResetTrigger("Land");
  engine.RunSeconds(0.1f, 0.02f);
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerSetDuringABlendWaitsAndFiresAfterIt) {
  AnimatorStateDef a = State("A", "Swing"), b = State("B", "Hold");
  // 0.3 s long, so after one frame and another 0.1 s the blend is still running when the trigger
  // is checked.
  a.transitions.push_back(To("B", {Cond("Crouching", AnimatorConditionMode::If)}, 0.3f));
  b.transitions.push_back(To("A", {Cond("Land", AnimatorConditionMode::If)}, 0.f));
  sm->states = {a, b};
  Animator* anim = Spawn();
  anim->SetBool("Crouching", true);
  engine.Frame();
  EXPECT_TRUE(anim->IsInTransition());
  // Cleared so that, once back in A, the figure does not leave for B again before the final check.
  anim->SetBool("Crouching", false);
  anim->SetTrigger("Land");
  engine.RunSeconds(0.1f, 0.02f);
  // The name is already that of the destination while the blend is still running, and the trigger
  // stays pending rather than being dropped.
  EXPECT_EQ(anim->currentStateName(), "B");
  EXPECT_TRUE(anim->GetBool("Land"));
  engine.RunSeconds(0.4f, 0.02f);
  EXPECT_EQ(anim->currentStateName(), "A");
  EXPECT_FALSE(anim->GetBool("Land"));
}

TEST_F(AnimatorTest, BehavioursAreToldExitThenEnterAcrossATransition) {
  AnimatorStateDef a = State("A", "Swing"), b = State("B", "Hold");
  a.behaviours.push_back({"Recorder", {{"label", "A1"}}});
  a.behaviours.push_back({"Recorder", {{"label", "A2"}}});
  b.behaviours.push_back({"Recorder", {{"label", "B"}}});
  a.transitions.push_back(To("B", {Cond("Crouching", AnimatorConditionMode::If)}, 0.25f));
  b.transitions.push_back(To("A", {Cond("Crouching", AnimatorConditionMode::IfNot)}, 0.25f));
  sm->states = {a, b};
  Animator* anim = Spawn();
  engine.Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"enter A1", "enter A2"}));
  g_log.clear();
  anim->SetBool("Crouching", true);
  engine.Frame();
  // Both calls arrive in the frame where the 0.25 s blend begins, not when it ends: the old
  // state's behaviours leave in their listed order, then the new state's enter.
  EXPECT_EQ(g_log, (std::vector<std::string>{"exit A1", "exit A2", "enter B"}));
  g_log.clear();
  anim->SetBool("Crouching", false);
  // Long enough for the first blend to finish, about 0.23 s more, and for the way back to begin
  // after it. The enters are logged at that blend's start.
  engine.RunSeconds(0.5f, 0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"exit B", "enter A1", "enter A2"}));
}

TEST_F(AnimatorTest, EachAnimatorHasItsOwnBehaviourInstances) {
  AnimatorStateDef a = State("A", "Swing");
  a.behaviours.push_back({"Recorder", {{"label", "A"}}});
  sm->states = {a};
  Spawn();
  Spawn();
  engine.Frame();
  // Two figures share one asset, yet the starting state is announced once for each of them.
  EXPECT_EQ(g_log, (std::vector<std::string>{"enter A", "enter A"}));
}

TEST_F(AnimatorTest, EventCallsItsOperationOncePerLoopAtItsClipTime) {
  struct Case {
    float timeScale;
    float seconds;       // scaled time the test runs
    int expectedCalls;
  };
  // The event sits at 0.5 s of a 1 s loop; under a time scale of 0.2 the same scaled
  // time passes in five times as many frames.
  const Case cases[] = {{1.f, 3.2f, 3}, {0.2f, 3.2f, 3}, {1.f, 0.48f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    AnimatorStateDef a = State("A", "Swing");
    AnimationEventDef ev;
    ev.marker = "Top";
    ev.operation = "Hit";
    a.events.push_back(ev);
    sm->states = {a};
    Animator* anim = Spawn();
    (void)anim;
    engine.SetTimeScale(c.timeScale);
    // Taken again in each case because the engine's clocks run on from the previous case; call
    // times are compared as differences from here.
    const float start = Time::time(), startReal = Time::unscaledTime();
    // Converts scaled seconds to frames, with 0.5 added to round: 3.2 s gives 160 frames at full
    // speed and 800 at a scale of 0.2. Calls fall at 0.5, 1.5 and 2.5 s, and the next would need
    // 3.5 s.
    const int frames = int(c.seconds / (0.02f * c.timeScale) + 0.5f);
    engine.RunFrames(frames, 0.02f);
    ASSERT_EQ(int(sink->at.size()), c.expectedCalls);
    for (size_t i = 0; i < sink->at.size(); ++i) {
      // An event is noticed on a frame step, so it may be off by one scaled frame: 0.02 s at full
      // speed, 0.004 s at a scale of 0.2.
      EXPECT_NEAR(sink->at[i] - start, 0.5f + float(i), 0.02f * c.timeScale + 1e-3f);
      // At a fifth of the speed, five times the real time.
      EXPECT_NEAR(sink->atReal[i] - startReal, (0.5f + float(i)) / c.timeScale, 0.021f);
    }
    // Destroys the whole figure, not just the sink, so the next case starts with a single animator
    // and an empty list of calls.
    DestroyImmediate(sink->gameObject());
  }
}

TEST_F(AnimatorTest, EventPassesItsFixedArgument) {
  AnimatorStateDef a = State("A", "Swing");
  AnimationEventDef ev;
  // Placed by time rather than by a marker. The 0.3 s run passes 0.25 s once, so one call is
  // expected.
  ev.time = 0.25f;
  ev.operation = "Say";
  // Names which of the event's values is handed over; here it is stringValue, which reaches Say().
  ev.argument = "string";
  ev.stringValue = "hello";
  a.events.push_back(ev);
  sm->states = {a};
  Spawn();
  engine.RunSeconds(0.3f, 0.02f);
  EXPECT_EQ(sink->args, (std::vector<std::string>{"hello"}));
}

TEST_F(AnimatorTest, PosesTheBoneRelativeToItsRestAndBlends) {
  AnimatorStateDef a = State("A", "Swing"), b = State("B", "Hold");
  a.transitions.push_back(To("B", {Cond("Crouching", AnimatorConditionMode::If)}, 0.4f));
  sm->states = {a, b};
  Animator* anim = Spawn();
  anim->positionScale = 2.f;
  engine.RunSeconds(0.5f, 0.02f);  // the top of the swing
  Transform* t = arm->transform();
  EXPECT_NEAR(QuatAngle(t->localRotation(), QuatAngleAxis(90.f, Vector3::up)), 0.f, 0.5f);
  EXPECT_NEAR(t->localPosition().y, 2.f + 1.f * 2.f, 1e-3f);  // rest + key * positionScale
  // Half way through a 0.4 s blend from the swing's rest to the 90-degree hold.
  engine.RunSeconds(0.5f, 0.02f);  // back to rest at 1 s
  anim->SetBool("Crouching", true);
  engine.RunSeconds(0.2f, 0.02f);
  EXPECT_TRUE(anim->IsInTransition());
  // Watches where "up" goes because a turn about Y leaves it in place: the tilt then shows mostly
  // the hold's share, about half of 90 degrees after 0.2 s of the 0.4 s blend.
  const Vec3 f = t->localRotation() * Vector3::up;
  // The swing is near rest (about Y), the hold lifts "up" towards +Z by 90 degrees.
  EXPECT_NEAR(Vec3Angle(f, Vector3::up), 45.f, 8.f);
  // Brings the blend to 0.5 s, past its 0.4 s, so the hold's pose alone remains.
  engine.RunSeconds(0.3f, 0.02f);
  EXPECT_FALSE(anim->IsInTransition());
  EXPECT_NEAR(QuatAngle(t->localRotation(), QuatAngleAxis(90.f, Vector3::right)), 0.f, 0.5f);
}

TEST_F(AnimatorTest, OffsetStartsALoopingStatePartWay) {
  AnimatorStateDef a = State("A", "Swing");
  a.offsetParameter = "Offset";
  sm->states = {a};
  Animator* anim = Spawn();
  anim->SetFloat("Offset", 0.5f);  // before the first step, as a Start() would
  engine.Frame();
  // One frame carries the swing from 0.5 to 0.52 s, where it has already come back to 86.4
  // degrees. That is 3.6 off the top, hence the tolerance of 4.
  EXPECT_NEAR(QuatAngle(arm->transform()->localRotation(), QuatAngleAxis(90.f, Vector3::up)), 0.f, 4.f);
}

// Made during Update, as a spawner would: the game's Start sets "Offset" before the
// animator's first state begins.
class Spawner : public Behaviour {
  CS_OBJECT(Spawner)
 public:
  AnimatorStateMachine* machine = nullptr;
  Animator* made = nullptr;
  void Update() override {
    // Makes one figure only; later frames leave it alone.
    if (made) return;
    GameObject* go = GameObject::Create("Spawned");
    GameObject::Create("Arm", go->transform());
    made = go->AddComponent<Animator>();
    made->controller = machine;
    go->AddComponent<OffsetSetter>();
  }
  class OffsetSetter : public Behaviour {
    CS_OBJECT(OffsetSetter)
   public:
    // Needs the Animator on the same object, which Update() adds before this component.
    void Start() override { GetComponent<Animator>()->SetFloat("Offset", 0.5f); }
  };
};

TEST_F(AnimatorTest, ObjectsMadeDuringAFrameStartWithTheOffsetTheirStartSet) {
  AnimatorStateDef a = State("A", "Swing");
  a.offsetParameter = "Offset";
  sm->states = {a};
  auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
  spawner->machine = sm;
  engine.Frame();  // made in Update; not stepped in this frame's Animate
  ASSERT_TRUE(spawner->made);
  EXPECT_EQ(spawner->made->currentStateName(), "");
  engine.Frame();  // Start set the offset, then the first step
  // The offset is not counted in the normalized time: it reads 0.02 after one step although the
  // pose below is taken near 0.5.
  EXPECT_NEAR(spawner->made->normalizedTime(), 0.02f, 1e-4f);
  // Hides the fixture's arm, which is still null here because Spawn() is not used.
  Transform* arm = spawner->made->transform()->Find("Arm");
  EXPECT_NEAR(QuatAngle(arm->localRotation(), QuatAngleAxis(90.f, Vector3::up)), 0.f, 4.f);
}

TEST_F(AnimatorTest, SpeedParameterScalesPlayback) {
  AnimatorStateDef a = State("A", "Swing");
  a.speedParameter = "Speed";
  // The parameter is multiplied by this: 4 * 0.5 = 2, so 0.5 s of engine time plays the whole 1 s
  // clip. The normalized time reads about 1 there rather than going back to 0.
  a.speedParameterScale = 0.5f;
  sm->states = {a};
  Animator* anim = Spawn();
  anim->SetFloat("Speed", 4.f);  // plays at 2x
  engine.RunSeconds(0.5f, 0.02f);
  EXPECT_NEAR(anim->normalizedTime(), 1.f, 0.03f);
}

TEST_F(AnimatorTest, UnknownParametersAreReportedOnceAndIgnored) {
  sm->states = {State("A", "Swing")};
  Animator* anim = Spawn();
  int warnings = 0;
  // The lambda refers to the local counter, so the old sink has to be put back before the test
  // returns; no ASSERT stands in between that could leave early.
  auto old = Log::SetSink([&](LogLevel l, const std::string&) { warnings += l == LogLevel::Warning; });
  anim->SetBool("NoSuch", true);
  anim->SetBool("NoSuch", true);
  EXPECT_FALSE(anim->GetBool("NoSuch"));
  anim->SetFloat("Crouching", 1.f);  // a bool, not a float
  Log::SetSink(old);
  // One for "NoSuch", however often it is set or read, and one for writing a float to the Bool
  // "Crouching".
  EXPECT_EQ(warnings, 2);
  EXPECT_TRUE(anim->HasParameter("Speed"));
  EXPECT_FALSE(anim->HasParameter("NoSuch"));
}

TEST_F(AnimatorTest, HashedParameterCalls) {
  sm->states = {State("A", "Swing")};
  Animator* anim = Spawn();
  const int speed = Animator::StringToHash("Speed");
  // No frame has run yet: values can be stored and read before the first step, and the hash and
  // the name reach the same parameter.
  anim->SetFloat(speed, 2.5f);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.5f);
  EXPECT_FLOAT_EQ(anim->GetFloat(speed), 2.5f);
}

TEST_F(AnimatorTest, ValidationNamesEveryProblemWithItsPlace) {
  AnimatorStateDef a = State("A", "Swing"), b = State("B", "NoClip");
  a.transitions.push_back(To("C", {Cond("Speed", AnimatorConditionMode::Greater, 1.f)}));
  a.transitions.push_back(To("B", {Cond("Crouching", AnimatorConditionMode::Greater, 1.f)}));
  a.transitions.push_back(To("B", {Cond("Nope", AnimatorConditionMode::If)}));
  a.behaviours.push_back({"NoBehaviour", {}});
  a.behaviours.push_back({"Recorder", {{"scale", "fast"}}});
  a.behaviours.push_back({"Recorder", {{"colour", "red"}}});
  AnimationEventDef ev;
  ev.marker = "Top";
  ev.operation = "NoSuchOperation";
  a.events.push_back(ev);
  AnimationEventDef ev2;
  ev2.marker = "Bottom";
  ev2.operation = "Hit";
  a.events.push_back(ev2);
  sm->states = {a, b};
  // Has neither a condition nor an exit time, which nothing could ever hold back.
  sm->anyStateTransitions.push_back(To("A", {}));
  const std::vector<std::string> expected = {
      "states[0].transitions[0].to: unknown state \"C\"",
      "states[0].transitions[1].conditions[0].mode: Greater does not suit the Bool parameter \"Crouching\"",
      "states[0].transitions[2].conditions[0].parameter: unknown parameter \"Nope\"",
      "states[0].behaviours[0].type: unknown state behaviour \"NoBehaviour\"",
      "states[0].behaviours[1].settings[0]: field \"scale\" of Recorder: expected a number, got \"fast\"",
      "states[0].behaviours[2].settings[0]: no field \"colour\" on Recorder",
      "states[0].events[0].operation: no component type has an operation \"NoSuchOperation\"",
      "states[0].events[1].marker: clip \"Swing\" has no marker \"Bottom\"",
      "states[1].clip: unknown clip \"NoClip\"",
      "anyStateTransitions[0]: expected conditions or an exit time (it would fire every frame)",
  };
  // Compares whole lists, so the order counts too: within state 0 the transitions come first, then
  // behaviours, then events; state 1 follows, and the any-state transitions come last.
  EXPECT_EQ(sm->Validate(), expected);

  // The object-level check: the figure's components must have the event's operation.
  AnimatorStateDef ok = State("A", "Swing");
  ok.events.push_back(ev2);
  // ev2 still names the missing marker "Bottom"; with "Top" the definition is valid, and its
  // operation "Hit" exists on EventSink.
  ok.events.back().marker = "Top";
  sm->states = {ok};
  sm->anyStateTransitions.clear();
  EXPECT_TRUE(sm->Validate().empty());
  Animator* anim = Spawn();
  EXPECT_TRUE(anim->ValidateBindings().empty());
  // Removes the component but not the figure. "Hit" stays registered for the type, so what is now
  // missing is a component on this object that can receive it.
  DestroyImmediate(sink);
  ASSERT_EQ(anim->ValidateBindings().size(), 1u);
}

TEST_F(AnimatorTest, StopsWhenDisabledAndAnimatesOnUnscaledTimeWhenAsked) {
  sm->states = {State("A", "Swing")};
  Animator* scaled = Spawn();
  Animator* unscaled = Spawn();
  unscaled->unscaledTime = true;
  Animator* off = Spawn();
  off->SetEnabled(false);
  engine.SetTimeScale(0.f);
  // With the time scale at 0 these 0.5 s are unscaled time. The animator on unscaled time plays
  // half of the 1 s clip while the scaled one stays at 0.
  engine.RunSeconds(0.5f, 0.02f);
  EXPECT_NEAR(scaled->normalizedTime(), 0.f, 1e-6f);
  EXPECT_NEAR(unscaled->normalizedTime(), 0.5f, 0.03f);
  EXPECT_NEAR(off->normalizedTime(), 0.f, 1e-6f);
}
}  // namespace
