// Rigid bodies on the real Bullet physics library: kinds, forces, explosions, the collision switch, time.
#include "PhysicsFixture.h"

namespace {
struct BodiesTest : PhysicsFixture {};

TEST_F(BodiesTest, AKinematicBodyTurnedDynamicFalls) {
  Ground();
  Rigidbody* rb = BodyBox("Piece", {0.f, 5.f, 0.f});
  rb->isKinematic = true;
  Run(30);
  EXPECT_FLOAT_EQ(rb->transform()->position().y, 5.f);
  rb->isKinematic = false;
  // Ten steps of 0.02 s, each adding speed before moving, fall 55 * 9.81 * 0.0004 = 0.216, which
  // brings the body to about 4.78.
  Run(10);
  EXPECT_LT(rb->transform()->position().y, 4.8f);
  Run(120);
  // The box is one unit high, so its centre rests half a unit above the ground.
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(BodiesTest, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  Ground();
  Rigidbody* pusher = BodyBox("Pusher", {-3.f, 0.5f, 0.f});
  pusher->isKinematic = true;
  Rigidbody* ball = BodySphere("Ball", {0.f, 0.5f, 0.f});
  Run(5);
  // Fifty moves of 0.1 take the pusher from -3 to 2. A step follows each move so that the world
  // sees a steady push and not one jump through the ball.
  for (int i = 0; i < 50; ++i) {
    pusher->transform()->Translate({0.1f, 0.f, 0.f}, Space::World);
    Run(1);
  }
  // The tight tolerance shows that contact with the ball does not push a kinematic body back. Its
  // front face ends at x = 2.5, and the ball's centre must be beyond that.
  EXPECT_NEAR(pusher->transform()->position().x, 2.f, 1e-4f);
  EXPECT_GT(ball->transform()->position().x, 2.5f);
}

TEST_F(BodiesTest, AnExplosionPushesBodiesOutwardsAndLessWithDistance) {
  // With no gravity the explosion is the only source of velocity. Gravity is static, so the test
  // puts the usual value back before the checks.
  Physics::gravity = Vec3(0.f);
  Rigidbody* near = BodySphere("Near", {2.f, 0.f, 0.f});
  Rigidbody* far = BodySphere("Far", {-6.f, 0.f, 0.f});
  Rigidbody* beyond = BodySphere("Beyond", {0.f, 0.f, 12.f});
  Run(1);
  for (Rigidbody* rb : {near, far, beyond}) rb->AddExplosionForce(10.f, Vec3(0.f), 10.f, 0.f, ForceMode::Impulse);
  // Read without a further step: an impulse must show in the velocity at once.
  const Vec3 vn = near->velocity(), vf = far->velocity();
  Physics::gravity = Vec3(0.f, -9.81f, 0.f);
  EXPECT_GT(vn.x, 0.f);
  EXPECT_LT(vf.x, 0.f);
  // Distance is measured to the nearest surface: 1.5 and 5.5 of a radius of 10.
  EXPECT_NEAR(glm::length(vn), 10.f * (1.f - 1.5f / 10.f), 1e-3f);
  // The spheres have a radius of 0.5, so the near one gets 10 * 0.85 = 8.5 and the far one 10 *
  // 0.45 = 4.5. The third has its surface at 11.5, outside the radius, and must not move at all.
  EXPECT_NEAR(glm::length(vf), 10.f * (1.f - 5.5f / 10.f), 1e-3f);
  EXPECT_EQ(beyond->velocity(), Vec3(0.f));
}

TEST_F(BodiesTest, TheUpwardsModifierLiftsWhatItPushes) {
  Physics::gravity = Vec3(0.f);
  Rigidbody* rb = BodySphere("Side", {3.f, 0.f, 0.f});
  Run(1);
  // The arguments after the centre are the radius, 0, and the upwards modifier, 3. Lowering the
  // centre by 3 matches the 3 units to the side, so the speed of 5 splits into two equal parts of
  // 3.54.
  rb->AddExplosionForce(5.f, Vec3(0.f), 0.f, 3.f, ForceMode::VelocityChange);
  Physics::gravity = Vec3(0.f, -9.81f, 0.f);
  // Pushed away from (0, -3, 0): up and out at 45 degrees, at full strength (no radius).
  EXPECT_NEAR(rb->velocity().x, 5.f / std::sqrt(2.f), 1e-3f);
  EXPECT_NEAR(rb->velocity().y, 5.f / std::sqrt(2.f), 1e-3f);
}

TEST_F(BodiesTest, ForceModesScaleByMassOrNot) {
  struct ModeCase {
    ForceMode mode;
    float expectedSpeed;  // after one step of 0.02 s, for 10 units on a body of mass 2
  };
  // Force and Impulse divide by the mass, Force and Acceleration multiply by the step time. The
  // expected speeds are 0.1, 0.2, 5 and 10.
  const ModeCase cases[] = {{ForceMode::Force, 10.f / 2.f * 0.02f},
                            {ForceMode::Acceleration, 10.f * 0.02f},
                            {ForceMode::Impulse, 10.f / 2.f},
                            {ForceMode::VelocityChange, 10.f}};
  float z = 0.f;
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(int(c.mode));
    // Bodies of earlier cases stay in the scene, so z grows by 5 each time to keep the spheres
    // from touching.
    Rigidbody* rb = BodySphere("B", {0.f, 0.f, z += 5.f});
    rb->mass = 2.f;
    rb->useGravity = false;
    rb->AddForce({10.f, 0.f, 0.f}, c.mode);
    Run(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
  }
}

TEST_F(BodiesTest, ABodyWithCollisionsOffFallsThroughTheGround) {
  Ground();
  Rigidbody* ghost = BodyBox("Ghost", {0.f, 1.f, 0.f});
  ghost->detectCollisions = false;
  Rigidbody* solid = BodyBox("Solid", {3.f, 1.f, 0.f});
  // In 1.2 seconds a free fall covers about 7 units, so a body that the ground does not stop ends
  // far below -2.
  Run(60);
  EXPECT_LT(ghost->transform()->position().y, -2.f);
  EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.02f);
  // Switched back on below the ground it keeps falling (nothing under it), and a new
  // drop onto the ground lands again.
  ghost->detectCollisions = true;
  ghost->transform()->SetPosition({0.f, 2.f, 0.f});
  // Moving a body keeps its velocity, and it has been falling for 1.2 seconds. Without the reset
  // it would start this drop at nearly 12 units a second instead of from rest.
  ghost->SetVelocity(Vec3(0.f));
  Run(80);
  EXPECT_NEAR(ghost->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(BodiesTest, IgnoredLayersPassThroughEachOther) {
  constexpr int kDebris = 12, kFloor = 13;
  GameObject* ground = Ground();
  ground->layer = kFloor;
  Rigidbody* rb = BodyBox("Piece", {0.f, 1.f, 0.f});
  rb->gameObject()->layer = kDebris;
  Physics::IgnoreLayerCollision(kDebris, kFloor);
  Run(60);
  EXPECT_LT(rb->transform()->position().y, -2.f);
  // The ignored pairs are static state, so the pair is switched back for whatever runs next. The
  // check before it is an EXPECT, which does not leave the test early and skip this line.
  Physics::IgnoreLayerCollision(kDebris, kFloor, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kDebris, kFloor));
}

TEST_F(BodiesTest, AStepUnderATimeScaleOfOneFifthAdvancesFiveTimesSlower) {
  Rigidbody* slow = BodySphere("Slow", {0.f, 100.f, 0.f});
  Rigidbody* fast = BodySphere("Fast", {5.f, 100.f, 0.f});
  // The same engine cannot run two time scales at once, so compare against a copy of
  // the fall run at full speed for a fifth of the frames.
  engine.SetTimeScale(0.2f);
  fast->isKinematic = true;  // parked during the slow run
  // At a fifth of the speed 50 frames make 0.2 seconds of simulated time, the same as the 10
  // frames at full speed below.
  Run(50);
  const float slowFall = 100.f - slow->transform()->position().y;
  engine.SetTimeScale(1.f);
  slow->isKinematic = true;
  fast->isKinematic = false;
  Run(10);
  const float fastFall = 100.f - fast->transform()->position().y;
  EXPECT_GT(slowFall, 0.1f);
  // The tolerance also pins the step size. Ten steps of 0.02 s fall 0.216, while fifty steps of
  // 0.004 s would fall 0.200, so the time scale must change how often the world steps and not how
  // long a step is.
  EXPECT_NEAR(slowFall, fastFall, 1e-4f);
}

TEST_F(BodiesTest, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
  Rigidbody* rb = BodySphere("Ball", {0.f, 0.f, 0.f});
  rb->useGravity = false;
  rb->SetVelocity({1.f, 0.f, 0.f});
  Run(10);
  EXPECT_NEAR(rb->transform()->position().x, 0.2f, 1e-4f);
  rb->transform()->SetPosition({10.f, 0.f, 0.f});
  Run(10);
  // One unit a second for 0.2 seconds adds 0.2 to the new place. The jump of nearly 10 units must
  // not be turned into velocity.
  EXPECT_NEAR(rb->transform()->position().x, 10.2f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-4f);
}

TEST_F(BodiesTest, FrozenAxesStayPut) {
  Ground();
  Rigidbody* rb = BodyBox("Slider", {0.f, 0.5f, 0.f});
  rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  rb->useGravity = false;
  // The push acts at an offset of (1, 0.5, 0) from the centre, which gives a torque of (25, -50,
  // 0). Only the frozen rotation keeps the box from turning, while z stays free to move.
  rb->AddForceAtPosition({0.f, 0.f, 50.f}, {1.f, 1.f, 0.f}, ForceMode::Impulse);
  Run(10);
  EXPECT_GT(rb->transform()->position().z, 0.5f);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 1e-4f);
  EXPECT_LT(QuatAngle(rb->transform()->rotation(), kIdentityQuat), 0.01f);
}

TEST_F(BodiesTest, RestingBodiesSleepAndWakeWhenPushed) {
  Ground();
  Rigidbody* rb = BodyBox("Crate", {0.f, 0.6f, 0.f});
  // Four seconds are enough to drop the last 0.1 and lie still until Bullet puts the body to
  // sleep.
  Run(200);
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({0.f, 0.f, 200.f}, ForceMode::Impulse);
  // Checked before any step: a sleeping body is not moved by the world, so the push itself has to
  // wake it.
  EXPECT_FALSE(rb->IsSleeping());
  Run(5);
  EXPECT_GT(rb->transform()->position().z, 0.1f);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(BodiesTest, ACompoundBodyLandsOnItsLowestChild) {
  Ground();
  Rigidbody* rb = BodyBox("Hull", {0.f, 3.f, 0.f}, Vec3(0.2f));
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  GameObject* leg = Box("Leg", {0.f, 2.f, 0.f}, Vec3(0.5f));
  // The leg keeps its world position under the new parent. Its collider then belongs to the hull's
  // body, and both shapes move as one.
  leg->transform()->SetParent(rb->transform());
  EXPECT_EQ(leg->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  Run(120);
  // The leg's bottom (1.25 below the hull) rests on the ground.
  EXPECT_NEAR(rb->transform()->position().y, 1.25f, 0.02f);
  EXPECT_NEAR(leg->transform()->position().y, 0.25f, 0.02f);
  // Taking the body away leaves its colliders static where they are.
  DestroyImmediate(rb);
  EXPECT_EQ(leg->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  RaycastHit hit;
  // No step runs after the body is destroyed, so the query must already see the change. The ray
  // from above meets the hull's top at y = 1.35 before the leg's at 0.5.
  ASSERT_TRUE(Physics::Raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Hull");
}

TEST_F(BodiesTest, VelocitySetBeforeTheBodyJoinsAWorldIsKept) {
  GameObject* g = GameObject::CreatePrototype("Template");
  g->AddComponent<SphereCollider>();
  Rigidbody* proto = g->AddComponent<Rigidbody>();
  proto->useGravity = false;
  // A prototype is not simulated, so the velocity has to be held by the component and read back
  // from there.
  proto->SetVelocity({0.f, 0.f, 2.f});
  EXPECT_EQ(proto->velocity(), Vec3(0.f, 0.f, 2.f));
  Rigidbody* live = Instantiate(proto);
  live->SetVelocity({0.f, 0.f, 3.f});
  Run(10);
  // Three units a second for 0.2 seconds gives 0.6; the template's velocity of 2 would have given
  // 0.4.
  EXPECT_NEAR(live->transform()->position().z, 0.6f, 1e-4f);
}
}  // namespace

namespace {
TEST_F(BodiesTest, APushOffCentreTurnsTheBodyAndATorqueSpinsIt) {
  Rigidbody* a = BodySphere("A", {0.f, 0.f, 0.f});
  Rigidbody* b = BodySphere("B", {5.f, 0.f, 0.f});
  for (Rigidbody* rb : {a, b}) rb->useGravity = false;
  // A push along +z at a point to the right (+x) of the centre turns it about -y
  // (r x F = (1,0,0) x (0,0,1) = (0,-1,0)).
  a->AddForceAtPosition({0.f, 0.f, 1.f}, {1.f, 0.f, 0.f}, ForceMode::Impulse);
  // As a velocity change the torque sets the spin to 2 whatever the inertia. A pure torque must
  // add no linear velocity.
  b->AddTorque({0.f, 2.f, 0.f}, ForceMode::VelocityChange);
  Run(1);
  EXPECT_GT(a->velocity().z, 0.f);
  EXPECT_LT(a->angularVelocity().y, -0.1f);
  EXPECT_NEAR(b->angularVelocity().y, 2.f, 0.05f);
  EXPECT_EQ(b->velocity(), Vec3(0.f));
}
}  // namespace

namespace {
TEST_F(BodiesTest, GravityChangedAtRunTimeAppliesToBodiesThatUseIt) {
  Rigidbody* falling = BodySphere("Falling", {0.f, 0.f, 0.f});
  Rigidbody* floating = BodySphere("Floating", {5.f, 0.f, 0.f});
  floating->useGravity = false;
  Run(1);
  // Set after the bodies have joined the world, so a value copied only at creation would fail
  // here. The sideways direction keeps the result apart from the downward speed of the first step.
  Physics::gravity = Vec3(2.f, 0.f, 0.f);
  Run(50);  // one second
  EXPECT_NEAR(falling->velocity().x, 2.f, 0.01f);
  EXPECT_EQ(floating->velocity(), Vec3(0.f));
}
}  // namespace
