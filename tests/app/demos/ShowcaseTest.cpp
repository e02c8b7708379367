// The Showcase scene, loaded by name and rendered headless at 1280x720: the pictures are
// checked for what they show.
#include "app/demos/Showcase.h"
#include "platform/core/Screen.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VoxelDebris.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/TextLabel.h"
#include "platform/render/TrailRenderer.h"

namespace {
constexpr int kW = 1280, kH = 720;

class ShowcaseTest : public RenderTest {
 protected:
  void Load() {
    RequireDevice(kW, kH);
    if (IsSkipped()) return;
    engine->AddSystem<PhysicsWorld>();
    RegisterShowcaseScene(*engine);
    ASSERT_TRUE(engine->LoadSceneNow("Showcase"));
    cam = Camera::main();
    ASSERT_NE(cam, nullptr);
  }
  Color At(const Vec3& world) {
    const Vec3 s = cam->WorldToScreenPoint(world);
    return render->ReadPixel(int(s.x), int(s.y));
  }
  Camera* cam = nullptr;
};

TEST_F(ShowcaseTest, SkyFogRedBoxAndTextAreWhereExpected) {
  Load();
  if (IsSkipped()) return;
  engine->RunFrames(30, 1.f / 60.f);
  render->Screenshot(testing::TempDir() + "showcase.png");

  // The sky at the top of the frame, some 15 degrees up, is well on its way from the
  // pale horizon to the deep top colour.
  const Color top = render->ReadPixel(kW / 2, kH - 2);
  auto dist = [](const Color& a, const Color& b) { return glm::distance(Vec3(a.r, a.g, a.b), Vec3(b.r, b.g, b.b)); };
  EXPECT_LT(dist(top, RenderSettings::skyTopColor), dist(top, RenderSettings::fogColor)) << Describe(top);
  EXPECT_GT(top.b, top.r + 0.2f) << Describe(top);
  // Towards the horizon the far ground has faded into the fog colour.
  const Vec3 horizon = cam->WorldToScreenPoint(cam->transform()->position() + Vec3(250.f, -4.f, 400.f));
  const Color far = render->ReadPixel(int(horizon.x), int(horizon.y) - 2);
  EXPECT_TRUE(Near(far, RenderSettings::fogColor, 0.05f)) << Describe(far);
  // The ground near the camera is not fogged.
  const Color nearGround = render->ReadPixel(kW / 2, 5);
  EXPECT_FALSE(Near(nearGround, RenderSettings::fogColor, 0.1f)) << Describe(nearGround);

  // The red box where its projection says: red clearly above green and blue.
  GameObject* red = GameObject::Find("RedBox");
  ASSERT_NE(red, nullptr);
  const Color box = At(red->transform()->position() + Vec3(0, 0, -0.9f));  // its front face
  EXPECT_GT(box.r, 0.4f) << Describe(box);
  EXPECT_GT(box.r, 3.f * box.g);
  EXPECT_GT(box.r, 3.f * box.b);

  // The caption: dark ink at the top-left where it was placed, none elsewhere in that band.
  TextLabel* caption = GameObject::Find("Caption")->GetComponent<TextLabel>();
  const Vec3 anchor = caption->transform()->position();
  const Vec2 size = caption->Measure();
  const std::vector<uint8_t> px = render->ReadPixels();
  auto darkIn = [&](int x0, int x1) {
    int n = 0;
    for (int y = int(anchor.y - size.y / 2); y < int(anchor.y + size.y / 2); ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
        n += p[0] < 60 && p[1] < 60 && p[2] < 80;
      }
    return n;
  };
  EXPECT_GT(darkIn(int(anchor.x), int(anchor.x + size.x)), 300);
  EXPECT_EQ(darkIn(int(anchor.x + size.x + 10), int(anchor.x + 2 * size.x + 10)), 0);
}

TEST_F(ShowcaseTest, TheTrailFollowsTheCirclingObject) {
  Load();
  if (IsSkipped()) return;
  GameObject* comet = GameObject::Find("Comet");
  ASSERT_NE(comet, nullptr);
  auto* orbit = comet->GetComponent<ShowcaseOrbit>();
  auto* trail = comet->GetComponent<TrailRenderer>();
  // The comet's sparks fly where their random draws send them and may cover the trail
  // at the pixel looked at; they are not what this test is about.
  auto* sparks = comet->GetComponent<ParticleEmitter>();
  sparks->emitting = false;
  sparks->Clear();
  engine->RunFrames(40, 1.f / 60.f);
  // A quarter of a second ago the object was 22.5 degrees back along its circle: the
  // trail is drawn there in its cyan, and nothing cyan lies as far ahead.
  const Vec3 behind = orbit->PositionAt(orbit->angle - 22.5f);
  const Vec3 ahead = orbit->PositionAt(orbit->angle + 22.5f);
  const Color c = At(behind);
  EXPECT_GT(c.g, 0.6f) << Describe(c);
  EXPECT_GT(c.b, 0.6f) << Describe(c);
  EXPECT_LT(c.r, 0.5f) << Describe(c);
  const Color a = At(ahead);
  EXPECT_FALSE(a.r < 0.5f && a.g > 0.6f && a.b > 0.6f) << Describe(a);
  EXPECT_FALSE(trail->points().empty());
}

TEST_F(ShowcaseTest, TheVoxelBurstIsDrawnInAFewCalls) {
  Load();
  if (IsSkipped()) return;
  engine->RunFrames(5, 1.f / 60.f);
  auto* burst = GameObject::Find("VoxelBurst")->GetComponent<ShowcaseVoxelBurst>();
  ASSERT_EQ(burst->positions().size(), 2000u);
  const RenderStats s = render->stats();
  EXPECT_GE(s.instances, 2 * 2000);  // the shadow pass and the camera's, and a few sparks
  EXPECT_LT(s.drawCalls, 100);
}

// The scene also builds and runs with no graphics device (a headless run without
// screenshots), with or without a physics world: the burst falls and settles on the ground.
TEST_F(ShowcaseTest, RunsWithoutADeviceAndTheBurstSettles) {
  for (bool physics : {false, true}) {
    SCOPED_TRACE(physics ? "on the physics world's debris" : "on its own motion");
    TearDown();
    SetUp();
    if (physics) engine->AddSystem<PhysicsWorld>();
    RegisterShowcaseScene(*engine, {500});
    ASSERT_TRUE(engine->LoadSceneNow("Showcase"));
    auto* burst = GameObject::Find("VoxelBurst")->GetComponent<ShowcaseVoxelBurst>();
    engine->RunSeconds(1.f, 1.f / 30.f);
    float highest = 0.f;
    for (const Vec3& p : burst->positions()) highest = std::max(highest, p.y);
    EXPECT_GT(highest, 1.f) << "still in the air after a second";
    engine->RunSeconds(5.f, 1.f / 30.f);
    ASSERT_EQ(burst->positions().size(), 500u);
    int resting = 0;
    for (const Vec3& p : burst->positions()) resting += p.y > 0.f && p.y < burst->voxelSize * 1.5f;
    EXPECT_GE(resting, 450) << "on the ground (a few may rest on others)";
    EXPECT_EQ(render->stats().drawCalls, 0);
    if (physics) {
      EXPECT_EQ(PhysicsWorld::Current()->debris().VoxelCount(), 500);
    }
  }
}
}  // namespace
