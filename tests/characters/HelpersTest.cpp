// The small helpers around enemies: walking speed per animation state, the debug
// label, the minimal walker and the footsteps.
#include "CharacterFixture.h"
#include "characters/Footsteps.h"
#include "characters/NavMeshWalker.h"
#include "platform/services/FeedbackPlayer.h"
#include "characters/SetWalkSpeedOnAnimationStateEnter.h"
#include "characters/VoxelCharacterDebugText.h"
#include "platform/render/TextLabel.h"

namespace chartest {
namespace {

using Helpers = CharacterScene;

// The behaviour lends the character a speed for as long as the state plays: the test enters and
// leaves Limping through one bool and reads walkSpeed on each side of the change.
TEST_F(Helpers, AnimationStateSetsTheWalkSpeedWhileItPlays) {
  StateBehaviours::Register<SetWalkSpeedOnAnimationStateEnter>();
  machine->parameters.push_back({"Limp", AnimatorParameterType::Bool});
  AnimatorStateDef idle{.name = "Idle"};
  idle.transitions.push_back(AnimatorTransition{.to = "Limping", .conditions = {{"Limp", AnimatorConditionMode::If}}});
  AnimatorStateDef limping{.name = "Limping"};
  // The state names its behaviour by string and gives the speed as text, so the type is registered
  // before any animator runs this machine.
  limping.behaviours.push_back({"SetWalkSpeedOnAnimationStateEnter", {{"walkSpeed", "1.25"}}});
  limping.transitions.push_back(AnimatorTransition{.to = "Idle", .conditions = {{"Limp", AnimatorConditionMode::IfNot}}});
  machine->states = {idle, limping};

  struct Case {
    float authored;
    float whilePlaying;
    float after;
  };
  // An authored speed of 3 drops to 1.25 in Limping and returns to 3 on leaving. An authored 0
  // stays 0 throughout, so a character meant to stand is not set walking by its animation.
  for (const Case c : {Case{3.f, 1.25f, 3.f}, Case{0.f, 0.f, 0.f}}) {
    Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) { en.character->walkSpeed = c.authored; });
    Run(0.1f);
    e.animator->SetBool("Limp", true);
    Run(0.1f);
    EXPECT_FLOAT_EQ(e.character->walkSpeed, c.whilePlaying) << c.authored;
    e.animator->SetBool("Limp", false);
    Run(0.1f);
    EXPECT_FLOAT_EQ(e.character->walkSpeed, c.after) << c.authored;
    // Each case gets a fresh enemy; the old one goes first, with a short run before the next is
    // made.
    Destroy(e.root);
    Run(0.1f);
  }
}

TEST_F(Helpers, DebugLabelShowsTheEnemysState) {
  TextLabel* label = nullptr;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    en.character->voxelScaleMultiplier = 1.6f;
    GameObject* g = GameObject::Create("Label", en.root->transform());
    label = g->AddComponent<TextLabel>();
    g->AddComponent<VoxelCharacterDebugText>();
  });
  Run(0.1f);
  // The text is compared whole, so the space after the state word, the line breaks and the short
  // form 1.6 all count.
  EXPECT_EQ(label->text, "Alive \nParts: 10\nVoxelDivider: 1\nVoxelScale: 1.6\n");
  for (const Ref<BodyPart>& p : e.character->bodyParts()) p->DestroyPart(false);
  Run(0.1f);
  EXPECT_EQ(label->text, "Dead \nParts: 0\nVoxelDivider: 1\nVoxelScale: 1.6\n");
}

TEST_F(Helpers, WalkerGoesToItsGoal) {
  GameObject* goal = MakePoint("Goal", {8.f, 0.f, 3.f});
  GameObject* g = GameObject::Create("Walker");
  auto* agent = g->AddComponent<NavMeshAgent>();
  g->AddComponent<NavMeshWalker>()->goal = goal->transform();
  RunUntil(10.f, [&] { return FlatDistance(g->transform()->position(), goal->transform()->position()) < 0.3f; });
  // The wait also ends at its 10 second limit, so the distance is checked again here.
  EXPECT_LT(FlatDistance(g->transform()->position(), goal->transform()->position()), 0.3f);
  EXPECT_FLOAT_EQ(agent->destination().x, 8.f);
  // Without a goal it stays put.
  GameObject* idle = GameObject::Create("Idle");
  idle->AddComponent<NavMeshAgent>();
  idle->AddComponent<NavMeshWalker>();
  Run(0.5f);
  EXPECT_LT(FlatDistance(idle->transform()->position(), Vec3(0.f)), 0.05f);
}

// A step every stride of ground covered, walking to a goal on the navigation mesh;
// none standing, none for a jump to a stand.
TEST_F(Helpers, FootstepsFollowTheGroundCovered) {
  GameObject* goal = MakePoint("Goal", {9.f, 0.f, 0.f});
  GameObject* g = GameObject::Create("Walker");
  g->AddComponent<NavMeshAgent>();
  g->AddComponent<NavMeshWalker>()->goal = goal->transform();
  auto* steps = g->AddComponent<Footsteps>();
  // With a stride of 1, the expected number of steps is the distance walked, rounded down.
  steps->stride = 1.f;
  GameObject* fb = GameObject::Create("Step");
  fb->transform()->SetParent(g->transform(), false);
  auto* player = fb->AddComponent<FeedbackPlayer>();
  FeedbackStep s;
  s.type = FeedbackType::HapticPulse;  // counted without a mixer
  player->feedbacks.push_back(s);
  steps->stepFeedback = player;
  RunUntil(12.f, [&] { return FlatDistance(g->transform()->position(), goal->transform()->position()) < 0.2f; });
  const float walked = FlatDistance(g->transform()->position(), Vec3(0.f));
  // The path starts at the origin and runs straight along x, so the distance from the origin
  // stands for the ground covered. Stopping at 8.85 gives 8, and 7 to 9 steps pass.
  EXPECT_NEAR(float(steps->steps), std::floor(walked), 1.f) << "walked " << walked;
  // A walker that never moved would pass the check above with 0 steps against 0 walked; this one
  // rules that out.
  EXPECT_GE(steps->steps, 7);
  const int arrived = steps->steps;
  Run(1.f);
  EXPECT_EQ(steps->steps, arrived) << "standing still, no steps";
  g->transform()->SetPosition(Vec3(-20.f, 0.f, 0.f));
  // With the agent off, it cannot walk back towards the goal and add real steps. The jump from
  // near 9 to -20 covers about 29 strides, yet the count must not change.
  g->GetComponent<NavMeshAgent>()->SetEnabled(false);
  Run(0.1f);
  EXPECT_EQ(steps->steps, arrived) << "placed far away in one frame: a jump, not steps";
}

}  // namespace
}  // namespace chartest
