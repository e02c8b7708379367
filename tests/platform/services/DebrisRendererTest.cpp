// The debris renderer: every shown voxel of every debris group, with the material of
// its slot, and nothing before the owner of the voxels has filled slot 0.
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFixture.h"
#include "platform/services/DebrisRenderer.h"

namespace {

struct DebrisRendererTest : RenderTest {
  void SetUp() override {
    RenderTest::SetUp();
    world = engine->AddSystem<PhysicsWorld>();
  }
  // A held group of `n` voxels of edge `size` in a row from `from`, drawn with slot `slot`.
  VoxelDebris::GroupId Group(const Vec3& from, int n, float size, int slot) {
    std::vector<Vec3> at;
    for (int i = 0; i < n; ++i) at.push_back(from + Vec3(float(i) * size, 0.f, 0.f));
    const Quat r = kIdentityQuat;
    const Vec3 half(size * 0.5f);
    return world->debris().Spawn(at, std::span<const Quat>(&r, 1), std::span<const Vec3>(&half, 1),
                                 std::span<const int>(&slot, 1));
  }
  Color Centre() { return render->ReadPixel(kWidth / 2, kHeight / 2); }
  PhysicsWorld* world = nullptr;
};

TEST_F(DebrisRendererTest, DrawsEveryShownVoxelOfEveryGroupWithItsSlotsMaterial) {
  RequireDevice();
  GameObject* camera = GameObject::Create("Camera");
  camera->transform()->SetPosition({0.f, 0.f, -10.f});
  auto* cam = camera->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::Black();

  // Slot 1 fills the middle of the picture; slot 0 and an unknown slot draw small voxels
  // off to the side with the stand-in.
  const Color red{1.f, 0.f, 0.f, 1.f}, green{0.f, 1.f, 0.f, 1.f};
  const VoxelDebris::GroupId big = Group({0.f, 0.f, 0.f}, 1, 4.f, 1);
  const VoxelDebris::GroupId small = Group({-30.f, 0.f, 0.f}, 5, 0.2f, 0);
  Group({30.f, 0.f, 0.f}, 3, 0.2f, 9);
  world->debris().Kill(small, 2);

  DebrisRenderer& debris = DebrisRenderer::Get();
  engine->Frame();
  EXPECT_EQ(render->stats().instances, 0) << "nothing is drawn before slot 0 is filled";

  debris.SetMaterial(0, Material::Create("Unlit", Color::White()));
  debris.SetMaterial(1, Material::Create("Unlit", red));
  engine->Frame();
  EXPECT_EQ(render->stats().instances, 1 + 4 + 3) << "the killed voxel is left out";
  EXPECT_TRUE(Near(Centre(), red)) << Describe(Centre());

  debris.SetMaterial(1, Material::Create("Unlit", green));
  engine->Frame();
  EXPECT_TRUE(Near(Centre(), green)) << Describe(Centre());

  world->debris().Remove(big);
  engine->Frame();
  EXPECT_EQ(render->stats().instances, 4 + 3);
  EXPECT_TRUE(Near(Centre(), Color::Black())) << Describe(Centre());
}

}  // namespace
