// How long run-time meshes and materials live: with their owner, or until a scene
// load finds nothing referring to them; their device buffers go with them.
#include <gtest/gtest.h>

#include "../RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace {

// Checks when assets made at run time are destroyed, through Ref handles that read false once
// their target is gone. The fixture adds an empty scene, "Next", to the engine of RenderTest;
// loading it sets off the sweep of assets that nothing refers to. Drawn gives a mesh and a
// material a user in the current scene. Only the last test needs a graphics device, since the
// others look at handles and at the engine's asset count.
struct AssetLifetimeTest : RenderTest {
  void SetUp() override {
    RenderTest::SetUp();
    engine->RegisterScene("Next", [] {});
  }
  MeshRenderer* Drawn(const char* name, Mesh* mesh, Material* material) {
    auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetMaterial(0, material);
    return r;
  }
};

TEST_F(AssetLifetimeTest, AnOwnedAssetGoesWithItsOwnerAtTheEndOfThatFrame) {
  GameObject* holder = GameObject::Create("Frozen pile");
  // The last argument is the owner: the object itself for the mesh, a component on it for the
  // material, so one Destroy tests both kinds.
  Ref<Mesh> merged = Mesh::Combine({{Mesh::CreateCube(), -1, Mat4(1.f)}}, true, holder);
  Ref<Material> tint = Material::Create("Lit", Color::White(), holder->AddComponent<MeshRenderer>());
  engine->Frame();
  EXPECT_TRUE(merged && tint);
  Destroy(holder);
  EXPECT_TRUE(merged) << "destruction waits for the end of the frame";
  engine->Frame();
  EXPECT_FALSE(merged);
  EXPECT_FALSE(tint);  // owned by a component of the object: gone with it
}

TEST_F(AssetLifetimeTest, ASceneLoadFreesWhatNothingRefersToAndKeepsTheRest) {
  // A Ref only watches: this mesh has one here and must still be freed.
  Ref<Mesh> orphan = Mesh::CreateCube();
  Ref<Mesh> drawn = Mesh::CreateCube();
  Ref<Material> copy = Material::Create("Lit", Color::White())->Copy();
  Ref<Texture> viaMaterial = engine->CreateAsset<Texture>();
  // The survivor's renderer holds the copy and the copy holds this texture, so the sweep has to
  // follow both steps.
  copy->texture = viaMaterial.get();
  Ref<Mesh> kept = Mesh::CreateQuad();
  engine->KeepAsset(kept.get());
  Ref<Mesh> fromData = Mesh::CreatePlane();
  fromData->assetPath = "meshes/plane.json";  // as the asset database names what it loads

  // A survivor's renderer and a template's refer across the load.
  GameObject* survivor = GameObject::Create("Survivor");
  DontDestroyOnLoad(survivor);
  auto* r = survivor->AddComponent<MeshRenderer>();
  r->mesh = drawn.get();
  r->SetMaterial(0, copy.get());
  Ref<Mesh> inTemplate = Mesh::CreateCube();
  GameObject::CreatePrototype("Template")->AddComponent<MeshRenderer>()->mesh = inTemplate.get();
  // Referred to only from an object of the scene that goes.
  Ref<Mesh> ofTheOldScene = Mesh::CreateCube();
  GameObject::Create("Old")->AddComponent<MeshRenderer>()->mesh = ofTheOldScene.get();

  // If these were already gone, the checks for freed assets below would pass without the load
  // doing anything.
  ASSERT_TRUE(orphan && ofTheOldScene);
  ASSERT_TRUE(engine->LoadSceneNow("Next"));
  EXPECT_FALSE(orphan);
  EXPECT_FALSE(ofTheOldScene);
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(copy);
  EXPECT_TRUE(viaMaterial) << "reached through the material";
  EXPECT_TRUE(kept);
  EXPECT_TRUE(fromData);
  EXPECT_TRUE(inTemplate);
}

TEST_F(AssetLifetimeTest, ARendererCopyOfItsMaterialIsItsOwn) {
  Material* shared = Material::Create("Lit", Color::White());
  engine->KeepAsset(shared);
  const size_t before = engine->assetCount();
  for (int i = 0; i < 50; ++i) {
    MeshRenderer* r = Drawn("Tinted", nullptr, shared);
    // The call to material() makes a copy for this renderer. Were the copies not freed with their
    // renderers, the count would end 50 higher.
    r->material()->color = Color(1.f, 0.f, 0.f, 1.f);
    Destroy(r->gameObject());
    engine->Frame();
  }
  EXPECT_EQ(engine->assetCount(), before);
}

TEST_F(AssetLifetimeTest, DeviceBuffersOfFreedMeshesAreDeletedAtTheSceneLoad) {
  RequireDevice();
  GameObject* cam = GameObject::Create("Camera");
  cam->AddComponent<Camera>();
  DontDestroyOnLoad(cam);
  cam->transform()->SetPosition({0.f, 0.f, -5.f});
  Material* lit = Material::Create("Unlit", Color::White());
  engine->KeepAsset(lit);
  size_t steady = 0;
  for (int level = 0; level < 4; ++level) {
    for (int i = 0; i < 10; ++i) Drawn("Part", Mesh::CreateCube(), lit);
    engine->Frame();  // uploads each mesh
    // Ten cubes upload at each level. Buffers left over from an earlier level would push later
    // counts above this one.
    if (level == 0) steady = render->gpuResourceCount();
    EXPECT_EQ(render->gpuResourceCount(), steady) << "level " << level;
    ASSERT_TRUE(engine->LoadSceneNow("Next"));
  }
  EXPECT_GE(steady, 10u);
  // The loop ends on a scene load, so the last ten meshes must already be gone without another
  // frame.
  EXPECT_EQ(render->gpuResourceCount(), 0u);
}

}  // namespace
