// The authored villagers are dressed in their figures: a skinned figure driven by the
// villager state machine, with no parts to shoot off and one trigger volume, whose
// clips follow the pace the villager picks.

#include "AuthoredFixture.h"
#include "characters/BodyPart.h"
#include "characters/Villager.h"
#include "characters/VillagerFigure.h"
#include "figures/FigureDescription.h"
#include "figures/VoxelPile.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorStateMachine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/Collider.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace chartest {
namespace {

// Everything the tests use, such as the database and the list of errors, comes from the base
// fixture; this type gives them a suite name of their own.
struct DressedVillagers : AuthoredScene {
};

TEST_F(DressedVillagers, EachVillagerTemplateIsDressedInItsFigure) {
  struct Case {
    const char* templ;
    const char* figure;
  };
  const Case cases[] = {{"templates/Villager.json", "figures/Farmer.json"},
                        {"templates/VillagerChild.json", "figures/Child.json"}};
  // Loaded once and compared by pointer for both templates, which relies on the database returning
  // the same object for the same path.
  auto* machine = db->Load<AnimatorStateMachine>("animations/Villager.json");
  ASSERT_NE(machine, nullptr);
  float x = 0.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    // x grows by 4 before it is used, so the two villagers stand at x = 4 and x = 8 and not on top
    // of each other.
    GameObject* v = db->InstantiateTemplate(c.templ, Vec3(x += 4.f, 0.f, 0.f), kIdentityQuat);
    ASSERT_NE(v, nullptr) << (errors.empty() ? "" : errors.front());
    auto* dress = v->GetComponent<VillagerFigure>();
    ASSERT_NE(dress, nullptr);
    EXPECT_TRUE(dress->dressed());
    EXPECT_EQ(dress->figure.get(), db->Load<FigureDescription>(c.figure));

    std::vector<Animator*> animators = v->GetComponentsInChildren<Animator>(true);
    ASSERT_EQ(animators.size(), 1u);
    EXPECT_EQ(animators[0]->controller.get(), machine);
    EXPECT_GT(animators[0]->positionScale, 0.1f) << "scaled to the figure's hips";

    std::vector<SkinnedMeshRenderer*> meshes = v->GetComponentsInChildren<SkinnedMeshRenderer>(true);
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_FALSE(meshes[0]->bones.empty());
    // Bones are references to transforms. A renderer still pointing at another skeleton would not
    // follow this villager's animator, so each bone has to lie under the villager itself.
    for (const Ref<Transform>& bone : meshes[0]->bones) {
      ASSERT_NE(bone.get(), nullptr);
      EXPECT_TRUE(bone->IsChildOf(v->transform())) << bone->gameObject()->name << " is the prototype's bone";
    }

    EXPECT_TRUE(v->GetComponentsInChildren<BodyPart>(true).empty());
    EXPECT_TRUE(v->GetComponentsInChildren<VoxelPile>(true).empty());
    std::vector<Collider*> colliders = v->GetComponentsInChildren<Collider>(true);
    ASSERT_EQ(colliders.size(), 1u) << "the villager's one trigger volume, no part colliders";
    EXPECT_EQ(colliders[0]->gameObject(), v);
    EXPECT_TRUE(colliders[0]->isTrigger);
  }
  Run(0.5f);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DressedVillagers, TheClipsFollowThePaceAndAnEnemyNearbyMakesTheVillagerFlee) {
  GameObject* v = db->InstantiateTemplate("templates/Villager.json", Vec3(0.f), kIdentityQuat);
  ASSERT_NE(v, nullptr) << (errors.empty() ? "" : errors.front());
  Run(3.f);  // the first look around: stand (most often) or stroll
  Animator* a = v->GetComponentInChildren<Animator>();
  ASSERT_NE(a, nullptr);
  const float pace = a->GetFloat("Speed");
  // The pace comes from a random draw, so both outcomes are accepted, and the state expected next
  // depends on the value just read.
  EXPECT_TRUE(pace == 0.f || pace == 1.6f) << pace;
  EXPECT_EQ(a->currentStateName(), pace > 0.f ? "Walk" : "Idle");

  GameObject* enemy = GameObject::Create("Enemy");
  // Villagers look for enemies by this tag, and 6 units is well inside the 12 at which they flee.
  enemy->tag = "Enemies";
  enemy->transform()->SetPosition({6.f, 0.f, 0.f});
  // A pace is chosen every 2 seconds, so 2.5 seconds include at least one choice wherever the
  // villager is in its cycle.
  Run(2.5f);  // the next look sees it
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 4.f);
  EXPECT_EQ(a->currentStateName(), "Flee");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace chartest
