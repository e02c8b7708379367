// A small level for the enemy tests: flat ground with a navigation surface, the
// engine systems an enemy lives with (tweens, physics, navigation, animation), and
// enemies put together in code part by part.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "characters/BodyPart.h"
#include "characters/MaterialManager.h"
#include "characters/Register.h"
#include "characters/VoxelCharacterColorConfig.h"
#include "characters/VoxelColor.h"
#include "characters/VoxelColorCharacter.h"
#include "characters/WeakSpot.h"
#include "figures/VoxelPile.h"
#include "flow/Player.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorStateMachine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/TweenSystem.h"

namespace chartest {

constexpr float kDt = 1.f / 60.f;

// Physics pieces live in their own source (FixturePhysics.cpp) so that this header
// does not mix render and physics headers.
void AddPhysicsWorld(Engine& engine);
void AddTriggerBox(GameObject* g, const Vec3& size);
void AddBox(GameObject* g, const Vec3& size, bool trigger);
// The loose-voxel debris of the scene's physics world.
VoxelDebris& Debris();
// Ground for loose voxels to land on: a static box whose top is y = 0.
void AddGround();
// A villager's body: a kinematic rigid body with a standing trigger box, feet at the
// object's position.
void AddVillagerBody(GameObject* g);
// An enabled collider on the object itself.
bool HasEnabledCollider(GameObject* g);

// What an enemy is made of in a test.
struct PartLook {
  BodyPartType type;
  int colorIndex;  // into the fixture's palette
  bool indestructible = false;
};

inline std::vector<PartLook> TenParts() {
  // Two colours spread so that neighbours along the limbs differ unless a test
  // says otherwise.
  return {{BodyPartType::Head, 0},         {BodyPartType::Torso, 1},        {BodyPartType::ArmUpperLeft, 2},
          {BodyPartType::ArmUpperRight, 3}, {BodyPartType::ArmLowerLeft, 4}, {BodyPartType::ArmLowerRight, 5},
          {BodyPartType::LegUpperLeft, 0}, {BodyPartType::LegUpperRight, 1}, {BodyPartType::LegLowerLeft, 2},
          {BodyPartType::LegLowerRight, 3}};
}

struct Enemy {
  GameObject* root = nullptr;
  VoxelColorCharacter* character = nullptr;
  NavMeshAgent* agent = nullptr;
  Animator* animator = nullptr;
  SkinnedMeshRenderer* renderer = nullptr;
  std::array<BodyPart*, 10> parts{};  // by type
  BodyPart* part(BodyPartType t) const { return parts[size_t(t)]; }
};

struct CharacterScene : ::testing::Test {
  Engine engine;
  TweenSystem* tweens = nullptr;
  NavigationSystem* nav = nullptr;
  std::vector<VoxelColor*> palette;
  VoxelCharacterColorConfig* config = nullptr;
  Material* transparent = nullptr;
  AnimatorStateMachine* machine = nullptr;
  // Voxels in each part's pile for enemies made from now on (0: no piles).
  int pileVoxels = 0;

  CharacterScene() {
    RegisterCharacterTypes();
    NavMeshCache::Clear();
    tweens = engine.AddSystem<TweenSystem>();
    AddPhysicsWorld(engine);
    nav = engine.AddSystem<NavigationSystem>();
    engine.AddSystem<AnimationSystem>();

    // Ground 60 x 60, top at y = 0.
    NavMeshBuildInput in;
    in.AddBox({NavMeshSourceKind::Walkable, {0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f}});
    NavMesh::AddNavMeshData(NavMeshData::Create(in));

    const Color colors[] = {{1.f, 0.f, 0.f, 1.f}, {0.f, 0.f, 1.f, 1.f}, {0.f, 1.f, 0.f, 1.f},
                            {1.f, 1.f, 0.f, 1.f}, {1.f, 0.f, 1.f, 1.f}, {0.f, 1.f, 1.f, 1.f}};
    for (const Color& c : colors) {
      auto* vc = engine.CreateAsset<VoxelColor>();
      vc->color = c;
      palette.push_back(vc);
    }
    transparent = Material::Create("Unlit", Color(1.f, 1.f, 1.f, 0.f));
    transparent->transparent = true;

    machine = engine.CreateAsset<AnimatorStateMachine>();
    using T = AnimatorParameterType;
    machine->parameters = {{"Offset", T::Float},    {"Speed", T::Float},   {"Falling", T::Bool},
                           {"Land", T::Trigger},    {"Crouching", T::Bool}, {"Battlecry", T::Trigger},
                           {"Throw", T::Trigger},   {"Stomping", T::Trigger}, {"LostLeg", T::Bool}};
    machine->states = {AnimatorStateDef{.name = "Idle"}};
  }

  // A colour configuration from part looks (the last look of a type wins).
  VoxelCharacterColorConfig* ConfigFor(const std::vector<PartLook>& looks) {
    auto* c = engine.CreateAsset<VoxelCharacterColorConfig>();
    AssetRef<VoxelColor>* slots[] = {&c->head,         &c->torso,         &c->armUpperLeft, &c->armUpperRight,
                                     &c->armLowerLeft, &c->armLowerRight, &c->legUpperLeft, &c->legUpperRight,
                                     &c->legLowerLeft, &c->legLowerRight};
    for (const PartLook& s : looks) *slots[int(s.type)] = palette[size_t(s.colorIndex)];
    return c;
  }

  // An enemy at `at`: a navigation agent, an animator, a skinned mesh with one
  // material slot a part, an armature, and one child a part with a trigger collider.
  // `configure` runs before the enemy's first frame.
  template <class F>
  Enemy MakeEnemy(const Vec3& at, const std::vector<PartLook>& looks, F&& configure) {
    Enemy e;
    e.root = GameObject::Create("Enemy");
    e.root->SetActive(false);  // finish building before the first Awake
    e.root->transform()->SetPosition(at);
    e.agent = e.root->AddComponent<NavMeshAgent>();
    e.animator = e.root->AddComponent<Animator>();
    e.animator->controller = machine;
    e.character = e.root->AddComponent<VoxelColorCharacter>();
    e.character->colorConfig = ConfigFor(looks);
    e.character->transparentMaterial = transparent;
    e.character->walkSpeed = 3.f;
    e.character->turnSpeed = 360.f;

    GameObject* mesh = GameObject::Create("Mesh", e.root->transform());
    e.renderer = mesh->AddComponent<SkinnedMeshRenderer>();
    e.renderer->materials.resize(looks.size());
    GameObject* armature = GameObject::Create("Armature", e.root->transform());
    GameObject::Create("Hips", armature->transform())->transform()->SetLocalPosition({0.f, 1.f, 0.f});
    e.character->armature = armature;

    int index = 0;
    for (const PartLook& s : looks) {
      GameObject* go = GameObject::Create(EnumNames<BodyPartType>::names[int(s.type)], armature->transform());
      go->transform()->SetLocalPosition({0.f, 0.2f + 0.18f * float(9 - int(s.type)), 0.f});
      AddTriggerBox(go, Vec3(0.3f));
      auto* bp = go->AddComponent<BodyPart>();
      bp->bodyPartType = s.type;
      bp->indestructible = s.indestructible;
      if (pileVoxels > 0) {
        GameObject* pile = GameObject::Create("DestroyedState", go->transform());
        auto* vp = pile->AddComponent<VoxelPile>();
        vp->voxelSize = 0.05f;
        for (int i = 0; i < pileVoxels; ++i)
          vp->voxels.push_back(Vec3(float(i % 6), float((i / 6) % 6), float(i / 36)) * 0.05f - Vec3(0.125f));
        pile->SetActive(false);
        bp->destroyedState = pile;
      }
      e.parts[size_t(s.type)] = bp;
      e.character->bodyPartsSubmeshIndexMap.push_back({s.type, index++});
    }
    configure(e);
    e.root->SetActive(true);
    return e;
  }
  Enemy MakeEnemy(const Vec3& at, const std::vector<PartLook>& looks = TenParts()) {
    return MakeEnemy(at, looks, [](Enemy&) {});
  }

  GameObject* MakePoint(const std::string& name, const Vec3& at, const std::string& tag = "Untagged") {
    GameObject* g = GameObject::Create(name);
    g->tag = tag;
    g->transform()->SetPosition(at);
    return g;
  }

  void Run(float seconds) { engine.RunSeconds(seconds, kDt); }
  template <class F>
  float RunUntil(float limit, F&& done) {
    float t = 0.f;
    while (t < limit && !done()) {
      engine.Frame(kDt);
      t += kDt;
    }
    return t;
  }
  static float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
};

}  // namespace chartest
