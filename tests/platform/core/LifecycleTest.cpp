#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace {
std::vector<std::string> g_log;

class Probe : public Behaviour {
  CS_OBJECT(Probe)
 public:
  std::string label = "p";
  Ref<GameObject> other;
  void Fields(FieldVisitor& v) override {
    Visit(v, "label", label);
    Visit(v, "other", other);
  }
  void Awake() override { g_log.push_back(label + ".Awake"); }
  void OnEnable() override { g_log.push_back(label + ".OnEnable"); }
  void Start() override { g_log.push_back(label + ".Start"); }
  void Update() override { g_log.push_back(label + ".Update"); }
  void LateUpdate() override { g_log.push_back(label + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(label + ".OnDestroy"); }
};

struct LifecycleTest : ::testing::Test {
  void SetUp() override {
    g_log.clear();
    TypeRegistry::RegisterComponent<Probe>();
  }
  Engine engine;
};

TEST_F(LifecycleTest, CreationFrameAndDestructionOrder) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Probe>()->label = "a";  // Awake/OnEnable ran with the default label
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  g_log.clear();
  engine.Frame(0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  g_log.clear();
  Destroy(go);
  EXPECT_TRUE(g_log.empty());  // deferred to the end of the frame
  Ref<GameObject> ref(go);
  EXPECT_TRUE(ref);
  engine.Frame(0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InstantiateRemapsInternalReferences) {
  GameObject* proto = GameObject::CreatePrototype("root");
  GameObject* child = GameObject::CreatePrototype("child", proto->transform());
  auto* p = proto->AddComponent<Probe>();
  p->other = child;
  EXPECT_TRUE(g_log.empty());  // templates are never awoken
  GameObject* a = Instantiate(proto);
  GameObject* b = Instantiate(proto);
  auto* pa = a->GetComponent<Probe>();
  auto* pb = b->GetComponent<Probe>();
  EXPECT_EQ(pa->other.get(), a->transform()->Find("child")->gameObject());
  EXPECT_EQ(pb->other.get(), b->transform()->Find("child")->gameObject());
  EXPECT_NE(pa->other.get(), pb->other.get());
}
}  // namespace
