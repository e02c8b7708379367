// How an enemy paints itself from its colour configuration, and what it does with
// configurations and sub-mesh maps that do not fit.
#include "CharacterFixture.h"
#include "characters/SubmeshCreator.h"
#include "platform/render/Mesh.h"

namespace chartest {
namespace {

using MaterialSetup = CharacterScene;
using B = BodyPartType;

TEST_F(MaterialSetup, EnemyWithoutConfigurationKeepsItsAuthoredLook) {
  Material* authored = Material::Create("Lit", Color(0.5f, 0.5f, 0.5f, 1.f));
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    en.character->colorConfig = nullptr;
    // One shared material in every slot makes any repainted slot show up as a different pointer.
    for (auto& m : en.renderer->materials) m = authored;
  });
  Run(0.1f);
  // Set-up still counts as done without a configuration. Only the painting is left out: the parts
  // get no colour and no voxel material, and the manager has made no lit material.
  EXPECT_TRUE(e.character->materialsInited());
  for (const auto& m : e.renderer->materials) EXPECT_EQ(m.get(), authored);
  for (BodyPart* p : e.parts) {
    EXPECT_TRUE(p->color.IsUnset());
    EXPECT_EQ(p->voxelMaterial(), nullptr);
  }
  EXPECT_EQ(MaterialManager::Instance()->litCount(), 0u);
}

TEST_F(MaterialSetup, IndestructiblePartsWearTheArmourMaterial) {
  std::vector<PartLook> looks = TenParts();
  // The looks are indexed by body part type, so this relies on the list being in the order of the
  // enum.
  looks[size_t(B::Torso)].indestructible = true;
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, looks);
  Run(0.1f);
  Material* armour = MaterialManager::Instance()->IndestructibleMaterial();
  BodyPart* torso = e.part(B::Torso);
  EXPECT_EQ(e.renderer->materials[size_t(torso->subMeshIndex)].get(), armour);
  EXPECT_EQ(torso->voxelMaterial(), armour);
  EXPECT_EQ(torso->color, palette[1]->color) << "still matched by its configured colour";
  EXPECT_FALSE(torso->IsCandidateForColor());
  BodyPart* head = e.part(B::Head);
  // An ordinary part is the counterpart: its slot holds the very object the manager returns for
  // that colour, so asking again must give the same pointer.
  EXPECT_EQ(e.renderer->materials[size_t(head->subMeshIndex)].get(),
            MaterialManager::Instance()->GetVoxelMaterialFromColor(head->color));
}

TEST_F(MaterialSetup, SubMeshMapThatDoesNotFitPaintsWhatItCan) {
  // A type missing from the map, an index beyond the mesh, and a type listed twice.
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [](Enemy& en) {
    // The order of these edits matters. Erasing the first entry shifts the others down, so index 0
    // then means the Torso; writing it first would change the Head entry, which is then erased.
    auto& map = en.character->bodyPartsSubmeshIndexMap;
    map.erase(map.begin());  // no Head
    map[0].subMeshIndex = 1000000;  // Torso
    map.push_back({B::ArmUpperLeft, 5});
  });
  Run(0.1f);
  EXPECT_EQ(e.part(B::Head)->subMeshIndex, -1);
  EXPECT_EQ(e.renderer->materials.size(), 10u) << "no slot is made for a bad index";
  EXPECT_EQ(e.part(B::ArmUpperLeft)->subMeshIndex, 2) << "the first entry of a type counts";
  // Neither part has a usable slot, yet both still have to take a hit.
  e.part(B::Head)->Hit(false);
  e.part(B::Torso)->Hit(false);
  Run(2.f);
  EXPECT_TRUE(e.part(B::Head)->IsDestroyed());
}

TEST_F(MaterialSetup, PreviewPaintsWithFreshMaterialsOnly) {
  // The authoring tool paints a template that is not running.
  Enemy e = MakeEnemy({0.f, 0.f, 0.f});
  // Switched off here, so that what ends up in the slots comes from the preview calls; the last
  // check confirms that the normal set-up has not happened.
  e.root->SetActive(false);
  e.character->PreviewMaterials();
  Material* first = e.renderer->materials[0].get();
  e.character->PreviewMaterials();
  // The second preview replaces the material instead of reusing it. The new one still has the
  // palette colour, and the manager's count stays at 0 because previews add nothing to it.
  EXPECT_NE(e.renderer->materials[0].get(), first);
  EXPECT_EQ(e.renderer->materials[0]->color, palette[0]->color);
  EXPECT_EQ(MaterialManager::Instance()->litCount(), 0u);
  EXPECT_FALSE(e.character->materialsInited());
}

TEST_F(MaterialSetup, RouteWithEmptyEntriesKeepsWalking) {
  GameObject* a = MakePoint("A", {6.f, 0.f, 0.f});
  Enemy e = MakeEnemy({0.f, 0.f, 0.f}, TenParts(), [&](Enemy& en) {
    en.character->patrolTargets = {Ref<Transform>(), a->transform(), Ref<Transform>()};
  });
  // The route has three entries, so an index of 3 shows that it counts on past the end of the list
  // instead of returning to 0. The target still has to be the one real point, at x = 6.
  RunUntil(20.f, [&] { return e.character->patrolTargetIndex() >= 3; });
  EXPECT_GE(e.character->patrolTargetIndex(), 3);
  EXPECT_FLOAT_EQ(e.character->targetPos().x, 6.f);
}

}  // namespace
}  // namespace chartest

namespace chartest {
namespace {

TEST_F(MaterialSetup, SubmeshCreatorSplitsACopyIntoTwoRanges) {
  struct Case {
    int indices;
    SubMesh first, second;
  };
  // A mesh as large as the tool expects, and a small one whose ranges are cut to it.
  const Case cases[] = {{15000, {0, 4998}, {5001, 8898}}, {600, {0, 600}, {600, 0}}};
  for (const Case& c : cases) {
    Mesh* original = engine.CreateAsset<Mesh>();
    original->vertices.assign(3, Vec3(0.f));
    // Index 0 is valid with three vertices, so the mesh needs no real geometry to pass validation.
    original->indices.assign(size_t(c.indices), 0);
    GameObject* g = GameObject::Create("Figure");
    auto* skin = g->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = original;
    g->AddComponent<SubmeshCreator>();
    // The split is made by the component during its first frame, so the renderer's mesh is read
    // only after it.
    engine.Frame(kDt);
    Mesh* split = skin->sharedMesh.get();
    ASSERT_NE(split, original) << "the shared mesh is left alone";
    EXPECT_TRUE(original->subMeshes.empty());
    ASSERT_EQ(split->subMeshCount(), 2);
    EXPECT_EQ(split->GetSubMesh(0).indexStart, c.first.indexStart);
    EXPECT_EQ(split->GetSubMesh(0).indexCount, c.first.indexCount);
    EXPECT_EQ(split->GetSubMesh(1).indexStart, c.second.indexStart);
    EXPECT_EQ(split->GetSubMesh(1).indexCount, c.second.indexCount);
    EXPECT_EQ(split->Validate(), "") << c.indices << " indices";
  }
}

}  // namespace
}  // namespace chartest
