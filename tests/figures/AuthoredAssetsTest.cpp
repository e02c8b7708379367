// The authored figures and state machines under assets/, loaded through the data
// layer and run on real figures.
#include <gtest/gtest.h>

#include <filesystem>

#include "figures/FigureBuilder.h"
#include "figures/Register.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Register.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Register.h"

namespace {
// Stands in for the game's enemy: the operation the enemy state machine's events call.
class ContextActionProbe : public Component {
  CS_OBJECT(ContextActionProbe)
 public:
  std::vector<std::string> calls;  // the state playing at each call
  void AnimationTriggerContextAction() { calls.push_back(GetComponent<Animator>()->currentStateName()); }
};

struct AuthoredAssetsTest : ::testing::Test {
  void SetUp() override {
    RegisterAnimTypes();
    RegisterFigureTypes();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    TypeRegistry::RegisterComponent<ContextActionProbe>();
    Operations::Register<ContextActionProbe>("AnimationTriggerContextAction",
                                             &ContextActionProbe::AnimationTriggerContextAction);
    db = engine.AddSystem<AssetDatabase>();
    engine.AddSystem<AnimationSystem>();
  }
  std::vector<std::string> FigureFiles() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(db->root() + "/figures"))
      if (e.path().extension() == ".json") out.push_back("figures/" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // A live figure from an authored description; the builder gives it its role's state machine.
  GameObject* Spawn(const std::string& figure, const std::string& machine) {
    auto* desc = db->Load<FigureDescription>(figure);
    EXPECT_TRUE(desc) << figure;
    if (!desc) return nullptr;
    GameObject* go = Instantiate(FigureBuilder::GetPrototype(*desc));
    EXPECT_EQ(go->GetComponent<Animator>()->controller.get(), db->Load<AnimatorStateMachine>(machine));
    return go;
  }
  Engine engine{EngineSettings{0, 1.f / 60.f}};
  AssetDatabase* db = nullptr;
};

TEST_F(AuthoredAssetsTest, StateMachinesLoadAndValidate) {
  for (const char* path : {"animations/Enemy.json", "animations/Villager.json"}) {
    SCOPED_TRACE(path);
    auto* sm = db->Load<AnimatorStateMachine>(path);
    ASSERT_TRUE(sm) << ::testing::PrintToString(db->ProblemsOf(path));
    EXPECT_EQ(sm->Validate(), std::vector<std::string>{});
  }
  // The parameters the game writes.
  auto* enemy = db->Load<AnimatorStateMachine>("animations/Enemy.json");
  for (const char* p : {"Offset", "Speed", "Falling", "Land", "Crouching", "Battlecry", "Throw", "Stomping",
                        "LostLegLowerLeft", "LostArmUpperRight"})
    EXPECT_TRUE(enemy->FindParameter(p)) << p;
  auto* villager = db->Load<AnimatorStateMachine>("animations/Villager.json");
  for (const char* p : {"Offset", "Speed", "Victory"}) EXPECT_TRUE(villager->FindParameter(p)) << p;
}

TEST_F(AuthoredAssetsTest, EveryAuthoredFigureBuildsWithTenPartsAndFullPiles) {
  const std::vector<std::string> files = FigureFiles();
  ASSERT_GE(files.size(), 8u);
  int enemies = 0, villagers = 0, withWeakSpot = 0, withProp = 0, armoured = 0;
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    auto* desc = db->Load<FigureDescription>(f);
    ASSERT_TRUE(desc) << ::testing::PrintToString(db->ProblemsOf(f));
    const FigureData d = FigureBuilder::Build(*desc);
    ASSERT_TRUE(d.errors.empty()) << ::testing::PrintToString(d.errors);
    EXPECT_EQ(d.mesh.subMeshStart.size(), 10u);
    (desc->role == "Enemy" ? enemies : villagers)++;
    for (const FigureExtra& x : d.extras) {
      withWeakSpot += x.kind == FigureExtraKind::WeakSpot;
      withProp += x.kind == FigureExtraKind::Prop;
    }
    for (const FigurePart& p : d.parts) armoured += p.indestructible && p.type == BodyPartType::Torso;
    EXPECT_TRUE(FigureBuilder::GetPrototype(*desc));
  }
  EXPECT_GE(enemies, 6);
  EXPECT_GE(villagers, 2);
  EXPECT_GE(withWeakSpot, 1);
  EXPECT_GE(withProp, 1);
  EXPECT_GE(armoured, 1);
}

// Every figure shows its face on its front (+Z), so a player sees which way it looks:
// eyes left and right on the head's front face (the cyclops's one eye is its weak
// spot), drawn only, with no collider a missile or an aim ray could meet.
TEST_F(AuthoredAssetsTest, EveryFigureHasEyesOnTheFrontOfItsHead) {
  for (const std::string& f : FigureFiles()) {
    SCOPED_TRACE(f);
    auto* desc = db->Load<FigureDescription>(f);
    ASSERT_TRUE(desc);
    const FigurePartDesc* head = desc->FindPart(BodyPartType::Head);
    ASSERT_TRUE(head);
    const float front = head->size.z * desc->voxelSize * 0.5f;
    bool left = false, right = false;
    for (const FigureExtraDesc& x : desc->extras) {
      if (x.part != BodyPartType::Head || x.offset.z < front - 1e-4f) continue;
      if (x.kind == FigureExtraKind::WeakSpot) left = right = true;
      if (x.kind != FigureExtraKind::Decor) continue;
      left = left || x.offset.x < 0.f;
      right = right || x.offset.x > 0.f;
    }
    EXPECT_TRUE(left && right);
    GameObject* go = Instantiate(FigureBuilder::GetPrototype(*desc));
    for (const FigureExtraDesc& x : desc->extras) {
      if (x.kind != FigureExtraKind::Decor) continue;
      Transform* t = go->transform()->FindDeep(x.name);
      ASSERT_TRUE(t) << x.name;
      EXPECT_TRUE(t->gameObject()->GetComponent<MeshRenderer>()) << x.name;
      EXPECT_FALSE(t->gameObject()->GetComponent<Collider>()) << x.name;
    }
  }
}

TEST_F(AuthoredAssetsTest, EnemyLocomotionAndActionsFollowTheParameters) {
  GameObject* go = Spawn("figures/Grunt.json", "animations/Enemy.json");
  ASSERT_TRUE(go);
  auto* probe = go->AddComponent<ContextActionProbe>();
  Animator* a = go->GetComponent<Animator>();
  engine.RunSeconds(0.5f, 1.f / 60.f);
  EXPECT_EQ(a->currentStateName(), "Idle");
  a->SetFloat("Speed", 2.f);
  engine.RunSeconds(0.5f, 1.f / 60.f);
  EXPECT_EQ(a->currentStateName(), "Walk");
  // The walk moves the legs: the left thigh swings away from its rest.
  Transform* thigh = go->transform()->FindDeep("UpperLeg.L");
  EXPECT_GT(QuatAngle(thigh->localRotation(), kIdentityQuat), 3.f);

  // Throw: picks up at the first event, throws at the second, then back to walking.
  a->SetTrigger("Throw");
  engine.RunSeconds(2.f, 1.f / 60.f);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Throw", "Throw"}));
  EXPECT_EQ(a->currentStateName(), "Walk");

  // A drop: falling while the bool holds, landing on the trigger, then idle.
  a->SetFloat("Speed", 0.f);
  a->SetBool("Falling", true);
  engine.RunSeconds(0.5f, 1.f / 60.f);
  EXPECT_EQ(a->currentStateName(), "Fall");
  a->SetBool("Falling", false);
  a->SetTrigger("Land");
  engine.Frame();
  EXPECT_EQ(a->currentStateName(), "Land");
  engine.RunSeconds(1.f, 1.f / 60.f);
  EXPECT_EQ(a->currentStateName(), "Idle");

  // A stomp calls the action once, at the foot's impact.
  probe->calls.clear();
  a->SetTrigger("Stomping");
  engine.RunSeconds(1.5f, 1.f / 60.f);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Stomp"}));

  // Losing a lower leg makes it crawl.
  a->SetBool("LostLegLowerLeft", true);
  engine.RunSeconds(0.5f, 1.f / 60.f);
  EXPECT_EQ(a->currentStateName(), "Crawl");
}

TEST_F(AuthoredAssetsTest, VillagerStandsWalksFleesAndCheers) {
  GameObject* go = Spawn("figures/Farmer.json", "animations/Villager.json");
  ASSERT_TRUE(go);
  Animator* a = go->GetComponent<Animator>();
  struct Step {
    float speed;
    bool victory;
    const char* state;
  };
  const Step steps[] = {{0.f, false, "Idle"}, {1.6f, false, "Walk"}, {4.f, false, "Flee"}, {0.f, true, "Cheer"}};
  for (const Step& s : steps) {
    a->SetFloat("Speed", s.speed);
    a->SetBool("Victory", s.victory);
    engine.RunSeconds(1.f, 1.f / 60.f);
    EXPECT_EQ(a->currentStateName(), s.state);
  }
}
}  // namespace

namespace {
TEST_F(AuthoredAssetsTest, UnsoundStateMachineFileIsRefusedWithItsPlaceAndTheAnimatorSkipsABrokenTransition) {
  const char* bad = R"({"type": "AnimatorStateMachine", "fields": {
      "parameters": [{"name": "Go", "type": "Bool"}],
      "states": [{"name": "A", "clip": "Idle", "transitions": [
                   {"to": "Nowhere", "conditions": [{"parameter": "Go", "mode": "If"}]},
                   {"to": "B", "conditions": [{"parameter": "Go", "mode": "If"}]}]},
                 {"name": "B", "clip": "Walk"}]}})";
  db->SetFileReader([bad](const std::string& path, std::string& text) {
    if (path.find("Bad.json") == std::string::npos) return false;
    text = bad;
    return true;
  });
  std::vector<std::string> errors;
  auto old = Log::SetSink([&](LogLevel l, const std::string& m) {
    if (l == LogLevel::Error) errors.push_back(m);
  });
  EXPECT_FALSE(db->Load<AnimatorStateMachine>("animations/Bad.json"));
  Log::SetSink(old);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("animations/Bad.json: /fields/states/0/transitions/0/to: unknown state \"Nowhere\""),
            std::string::npos)
      << errors[0];

  // A machine made in code is not checked by anyone: the animator skips the broken
  // transition and takes the sound one.
  AnimatorStateMachine* sm = engine.CreateAsset<AnimatorStateMachine>();
  sm->parameters.push_back({"Go", AnimatorParameterType::Bool});
  AnimatorStateDef a;
  a.name = "A";
  a.clip = "Idle";
  AnimatorTransition broken, sound;
  broken.to = "Nowhere";
  broken.conditions.push_back({"Go", AnimatorConditionMode::If});
  sound.to = "B";
  sound.conditions.push_back({"Go", AnimatorConditionMode::If});
  a.transitions = {broken, sound};
  AnimatorStateDef b;
  b.name = "B";
  b.clip = "Walk";
  sm->states = {a, b};
  GameObject* go = GameObject::Create("F");
  Animator* anim = go->AddComponent<Animator>();
  anim->controller = sm;
  engine.Frame();
  anim->SetBool("Go", true);
  engine.Frame();
  EXPECT_EQ(anim->currentStateName(), "B");
}
}  // namespace
