// Trigger and contact enter moments, delivered after the physics step.
#include "PhysicsFixture.h"

namespace {
using Names = std::vector<std::string>;

struct ContactsTest : PhysicsFixture {
  // A static trigger box at the origin.
  ContactRecorder* Zone() {
    GameObject* z = Box("Zone", {0.f, 0.f, 0.f}, Vec3(2.f));
    z->GetComponent<BoxCollider>()->isTrigger = true;
    return z->AddComponent<ContactRecorder>();
  }
};

TEST_F(ContactsTest, ATriggerEnterFiresOncePerEntryOnBothObjectsWhenOneSideIsKinematic) {
  ContactRecorder* zone = Zone();
  Rigidbody* mover = BodyBox("Mover", {-5.f, 0.f, 0.f}, Vec3(0.5f));
  mover->isKinematic = true;
  ContactRecorder* moverLog = mover->gameObject()->AddComponent<ContactRecorder>();
  // Through the zone and out, back in, and out again: two entries.
  auto slide = [&](float from, float to) {
    for (int i = 0; i <= 20; ++i) {
      mover->transform()->SetPosition({from + (to - from) * float(i) / 20.f, 0.f, 0.f});
      Run(1);
    }
  };
  slide(-5.f, 5.f);
  EXPECT_EQ(zone->triggers, Names{"Mover"});
  EXPECT_EQ(moverLog->triggers, Names{"Zone"});
  slide(5.f, -5.f);
  EXPECT_EQ(zone->triggers, (Names{"Mover", "Mover"}));
  EXPECT_EQ(moverLog->triggers, (Names{"Zone", "Zone"}));
  EXPECT_TRUE(zone->collisions.empty());
}

TEST_F(ContactsTest, ADynamicBodyFallingThroughATriggerIsNotStopped) {
  Ground(-10.f);
  ContactRecorder* zone = Zone();
  Rigidbody* ball = BodySphere("Ball", {0.f, 3.f, 0.f}, 0.25f);
  ContactRecorder* ballLog = ball->gameObject()->AddComponent<ContactRecorder>();
  Run(80);
  EXPECT_EQ(zone->triggers, Names{"Ball"});
  EXPECT_EQ(ballLog->triggers, Names{"Zone"});
  EXPECT_LT(ball->transform()->position().y, -1.f);  // went on through
}

TEST_F(ContactsTest, ATriggerOnAMovingBodyReportsToTheBodyAndNotAboutItself) {
  GameObject* ground = Ground();
  ContactRecorder* groundLog = ground->AddComponent<ContactRecorder>();
  Rigidbody* body = BodyBox("Body", {0.f, 3.f, 0.f}, Vec3(0.5f));
  ContactRecorder* bodyLog = body->gameObject()->AddComponent<ContactRecorder>();
  // A larger trigger on a child: it reaches the ground before the box does.
  GameObject* sensor = GameObject::Create("Sensor", body->transform());
  sensor->AddComponent<SphereCollider>()->radius = 0.6f;
  sensor->GetComponent<SphereCollider>()->isTrigger = true;
  Run(100);
  // The body hears its sensor's trigger and its own landing; the ground hears both.
  EXPECT_EQ(bodyLog->triggers, Names{"Ground"});
  EXPECT_EQ(bodyLog->collisions, Names{"Ground"});
  EXPECT_EQ(groundLog->triggers, Names{"Sensor"});
  EXPECT_EQ(groundLog->collisions, Names{"Body"});
  EXPECT_NEAR(body->transform()->position().y, 0.25f, 0.02f);
}

TEST_F(ContactsTest, ALandingBodyReportsOneCollisionEnterWithItsContacts) {
  GameObject* ground = Ground();
  ContactRecorder* groundLog = ground->AddComponent<ContactRecorder>();
  Rigidbody* box = BodyBox("Crate", {0.f, 2.f, 0.f});
  ContactRecorder* boxLog = box->gameObject()->AddComponent<ContactRecorder>();
  Run(150);
  ASSERT_EQ(boxLog->collisions, Names{"Ground"});
  ASSERT_EQ(groundLog->collisions, Names{"Crate"});
  const Collision& c = boxLog->collisionData[0];
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.gameObject(), ground);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-3f);  // away from the ground, towards the crate
  EXPECT_NEAR(c.contacts[0].point.y, 0.f, 0.1f);
  EXPECT_LT(c.relativeVelocity.y, -3.f);  // it came down at about 6 m/s
  const Collision& g = groundLog->collisionData[0];
  EXPECT_EQ(g.rigidbody, box);
  EXPECT_NEAR(g.contacts[0].normal.y, -1.f, 1e-3f);
  EXPECT_GT(g.relativeVelocity.y, 3.f);
  EXPECT_TRUE(box->IsSleeping());  // and it came to rest
}

TEST_F(ContactsTest, AContactMomentMayDestroyWhatItTouches) {
  // A recorder that removes the other object at once: later deliveries must not touch it.
  struct Crusher final : Component {
    CS_OBJECT(Crusher)
   public:
    int hits = 0;
    void OnCollisionEnter(const Collision& c) override {
      ++hits;
      DestroyImmediate(c.gameObject());
    }
  };
  GameObject* ground = Ground();
  Crusher* crusher = ground->AddComponent<Crusher>();
  BodyBox("A", {0.f, 1.f, 0.f});
  BodyBox("B", {3.f, 1.f, 0.f});
  Run(60);
  EXPECT_EQ(crusher->hits, 2);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_EQ(GameObject::Find("B"), nullptr);
  Run(10);
}
}  // namespace
