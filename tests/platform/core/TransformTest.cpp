#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
  Engine engine;
};

TEST_F(TransformTest, WorldPoseComposesDownTheHierarchy) {
  Transform* parent = GameObject::Create("parent")->transform();
  Transform* child = GameObject::Create("child", parent)->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});  // yaw right: local +Z becomes world +X
  parent->SetLocalScale({2, 2, 2});
  child->SetLocalPosition({0, 0, 1});
  ExpectNear(child->position(), {12, 0, 0});
  ExpectNear(child->forward(), {1, 0, 0});
  ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1});
}

TEST_F(TransformTest, ReparentKeepsOrResetsTheWorldPose) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  a->SetPosition({5, 0, 0});
  b->SetPosition({0, 3, 0});
  b->SetParent(a, true);
  ExpectNear(b->position(), {0, 3, 0});
  ExpectNear(b->localPosition(), {-5, 3, 0});
  Transform* c = GameObject::Create("c")->transform();
  c->SetLocalPosition({1, 1, 1});
  c->SetParent(a, false);
  ExpectNear(c->position(), {6, 1, 1});
  c->SetParent(nullptr, true);
  ExpectNear(c->position(), {6, 1, 1});
  EXPECT_EQ(a->childCount(), 1);
}

TEST_F(TransformTest, ParentCannotBecomeItsOwnDescendant) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST_F(TransformTest, LookAtAndEulerRoundTrip) {
  Transform* t = GameObject::Create("t")->transform();
  t->LookAt(Vec3(0, 0, -10));
  ExpectNear(t->forward(), {0, 0, -1});
  struct Case {
    Vec3 euler;
  };
  for (Case c : {Case{{0, 0, 0}}, Case{{30, 0, 0}}, Case{{0, 45, 0}}, Case{{10, 200, 30}}, Case{{350, 90, 5}}}) {
    const Vec3 back = EulerFromQuat(QuatFromEuler(c.euler));
    EXPECT_LT(QuatAngle(QuatFromEuler(back), QuatFromEuler(c.euler)), 0.01f)
        << c.euler.x << "," << c.euler.y << "," << c.euler.z;
  }
  // Pitch turns forward downwards for positive x, as a camera tilting down.
  ExpectNear(QuatFromEuler({90, 0, 0}) * Vector3::forward, {0, -1, 0});
}

TEST(TimeTest, ScaledAndUnscaledClocksAndTheStallCap) {
  Engine engine;
  engine.SetTimeScale(0.2f);
  engine.Frame(0.1f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
  engine.Frame(5.0f);  // a stall: capped at a third of a second
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.f / 3.f, 1e-6f);
  EXPECT_NEAR(Time::unscaledTime(), 0.1f + 1.f / 3.f, 1e-5f);
}

TEST(TimeTest, FixedFrameModeIgnoresTheWallClock) {
  EngineSettings s;
  s.fixedDeltaTime = 0.016f;
  Engine engine(s);
  engine.Frame(0.5f);
  engine.Frame(0.001f);
  EXPECT_NEAR(Time::unscaledTime(), 0.032f, 1e-6f);
}

class StepCounter : public EngineSystem {
 public:
  int steps = 0;
  void FixedStep(float dt) override { ++steps; }
};

TEST(TimeTest, FixedStepsFollowScaledTime) {
  Engine engine;
  auto* c = engine.AddSystem<StepCounter>();
  engine.RunFrames(50, 0.02f);  // one second: 50 steps
  EXPECT_EQ(c->steps, 50);
  engine.SetTimeScale(0.2f);
  c->steps = 0;
  engine.RunFrames(50, 0.02f);  // a fifth of a second of game time
  EXPECT_EQ(c->steps, 10);
}

TEST(RandomTest, RangesAndDeterminism) {
  RandomGenerator a(42), b(42);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    const int n = a.Range(3, 7);
    EXPECT_EQ(n, b.Range(3, 7));
    EXPECT_GE(n, 3);
    EXPECT_LT(n, 7);  // upper bound exclusive
    sawMin |= n == 3;
    const float f = a.Range(-1.f, 2.f);
    b.Range(-1.f, 2.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 2.f);
    EXPECT_LE(glm::length(a.InsideUnitCircle()), 1.f + 1e-6f);
    EXPECT_NEAR(glm::length(a.OnUnitSphere()), 1.f, 1e-5f);
    b.InsideUnitCircle();
    b.OnUnitSphere();
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(a.Range(5, 5), 5);
  RandomGenerator c(43);
  EXPECT_NE(RandomGenerator(42).NextU32(), c.NextU32());
}

TEST(ColorTest, EqualityAndUnset) {
  EXPECT_TRUE(Color(0, 0, 0, 0).IsUnset());
  EXPECT_FALSE(Color(0, 0, 0, 1).IsUnset());
  EXPECT_EQ(Color(1, 0, 0, 1), Color(1.f + 1e-6f, 0, 0, 1));
  EXPECT_NE(Color(1, 0, 0, 1), Color(0.999f, 0, 0, 1));
}
}  // namespace
