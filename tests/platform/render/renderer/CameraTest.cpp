// Camera maths: field of view against focal length, and the screen/world mappings.
// No graphics device is needed.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"

namespace {
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(800, 600); }
  Camera* MakeCamera(const Vec3& pos, const Vec3& euler) {
    GameObject* go = GameObject::Create("Cam");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
  Engine engine;
};

TEST_F(CameraTest, FieldOfViewAndFocalLengthStayConsistent) {
  struct Case {
    float focal, sensorHeight, fov;
  } cases[] = {
      {50.f, 24.f, 26.9915f},   // the classic "normal" lens on a full-frame body
      {24.f, 24.f, 53.1301f},   // focal length equal to the sensor height
      {20.7846f, 24.f, 60.f},   // the default field of view
      {12.f, 24.f, 90.f},
  };
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  for (const Case& c : cases) {
    cam->sensorSize = {36.f, c.sensorHeight};
    cam->SetFocalLength(c.focal);
    EXPECT_NEAR(cam->fieldOfView, c.fov, 1e-3f) << "focal " << c.focal;
    EXPECT_NEAR(cam->focalLength(), c.focal, 1e-3f);
    // And the other way round: a field of view written directly moves the focal length.
    cam->fieldOfView = c.fov;
    EXPECT_NEAR(cam->focalLength(), c.focal, 1e-2f);
  }
  // Copying one camera's focal length then its field of view, as a follow camera does,
  // leaves both identical.
  Camera* other = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 82.f;
  other->SetFocalLength(cam->focalLength());
  other->fieldOfView = cam->fieldOfView;
  EXPECT_NEAR(other->focalLength(), cam->focalLength(), 1e-4f);
}

TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
  struct Case {
    const char* name;
    bool orthographic;
    Rect rect;
    Vec3 euler;
  } cases[] = {
      {"perspective, full screen", false, {0, 0, 1, 1}, {10, 30, 0}},
      {"perspective, lower-right viewport", false, {0.5f, 0.f, 0.5f, 0.5f}, {-20, 170, 5}},
      {"orthographic", true, {0, 0, 1, 1}, {45, -60, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* cam = MakeCamera({1, 2, -3}, c.euler);
    cam->orthographic = c.orthographic;
    cam->rect = c.rect;
    const Vec4 r = cam->pixelRect();
    for (Vec2 f : {Vec2(0.5f, 0.5f), Vec2(0.1f, 0.9f), Vec2(0.95f, 0.05f)}) {
      const Vec2 pixel{r.x + f.x * r.z, r.y + f.y * r.w};
      const Ray ray = cam->ScreenPointToRay(pixel);
      EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
      for (float d : {1.f, 7.5f, 40.f}) {
        const Vec3 world = ray.GetPoint(d);
        const Vec3 back = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, pixel.x, 0.05f);
        EXPECT_NEAR(back.y, pixel.y, 0.05f);
        EXPECT_GT(back.z, 0.f);
        // ScreenToWorldPoint at that depth lands on the same point.
        const Vec3 again = cam->ScreenToWorldPoint(back);
        EXPECT_NEAR(glm::distance(again, world), 0.f, 1e-3f * std::max(1.f, d));
      }
    }
    DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, ProjectionFollowsTheAxes) {
  // Y up, +Z forward, +X right: a point ahead and to the right lands right of centre.
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  const Vec3 right = cam->WorldToScreenPoint({1, 0, 5});
  const Vec3 up = cam->WorldToScreenPoint({0, 1, 5});
  EXPECT_GT(right.x, 400.f);
  EXPECT_NEAR(right.y, 300.f, 1e-3f);
  EXPECT_GT(up.y, 300.f);
  EXPECT_NEAR(right.z, 5.f, 1e-4f);
  // A point behind the camera has a negative depth, which callers test.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.f);
  // The centre ray looks along the camera's forward.
  const Ray centre = cam->ScreenPointToRay({400, 300});
  EXPECT_NEAR(glm::distance(centre.direction, Vector3::forward), 0.f, 1e-5f);
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneElseTheHighestDepth) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* low = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera* high = MakeCamera({0, 0, 0}, {0, 0, 0});
  high->depth = 3.f;
  EXPECT_EQ(Camera::main(), high);
  low->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), low);
  low->SetEnabled(false);
  EXPECT_EQ(Camera::main(), high);
  const std::vector<Camera*> order = Camera::allCameras();
  ASSERT_EQ(order.size(), 1u);
}
}  // namespace
