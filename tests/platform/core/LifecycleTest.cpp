// The lifecycle moments, in the order the engine promises them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace {
// Runs a real engine frame by frame and compares what its objects report with literal expected
// sequences. Probe components and the PhaseProbe system append to one shared log, so its order
// shows how engine phases and component moments interleave. Tests usually clear the log after
// their setup, so that a comparison covers just the step under study. The later tests turn to Ref,
// handles and lookups to check deferred destruction, scene loads and copying.
std::vector<std::string> g_log;

// Each entry takes the label as it stands at the time of the call, so renaming a probe changes its
// later entries and not those already logged.
class Probe : public Behaviour {
  CS_OBJECT(Probe)
 public:
  std::string label = "p";
  Ref<GameObject> other;
  // The copying tests below rely on both fields: the label must carry over to a copy, and the
  // reference must be remapped or kept.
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

// Records the phase systems are called in, to check Update sits between them.
class PhaseProbe : public EngineSystem {
 public:
  void BeginFrame() override { g_log.push_back("sys.BeginFrame"); }
  void FixedStep(float) override { g_log.push_back("sys.FixedStep"); }
  void AfterUpdate() override { g_log.push_back("sys.AfterUpdate"); }
  void Animate() override { g_log.push_back("sys.Animate"); }
  void Render() override { g_log.push_back("sys.Render"); }
  void EndFrame() override { g_log.push_back("sys.EndFrame"); }
};

using Log = std::vector<std::string>;

struct LifecycleTest : ::testing::Test {
  // The log is a global that outlives each fixture, so entries of an earlier test would otherwise
  // show up in this one's comparisons.
  void SetUp() override {
    g_log.clear();
    TypeRegistry::RegisterComponent<Probe>();
  }
  // The label is set after AddComponent, by which time an active object has already logged
  // "p.Awake" and "p.OnEnable". Tests that compare the whole log must clear it after calling this.
  Probe* Make(const std::string& label, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(label, parent);
    auto* p = go->AddComponent<Probe>();
    p->label = label;
    return p;
  }
  // GoogleTest builds a new fixture for each test, so objects, scenes and time scale start afresh;
  // as a member, the engine exists before SetUp runs.
  Engine engine;
};

TEST_F(LifecycleTest, CreationRunsAwakeEnableThenStartBeforeFirstUpdate) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Probe>()->label = "a";  // Awake/OnEnable ran with the default label
  EXPECT_EQ(g_log, (Log{"p.Awake", "p.OnEnable"}));
  g_log.clear();
  engine.Frame(0.02f);
  EXPECT_EQ(g_log, (Log{"a.Start", "a.Update", "a.LateUpdate"}));
  g_log.clear();
  engine.Frame(0.02f);
  EXPECT_EQ(g_log, (Log{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FramePhasesRunInOrder) {
  engine.AddSystem<PhaseProbe>();
  Make("a");
  g_log.clear();
  engine.Frame(0.02f);
  // Start comes before even the first fixed step. A 0.02 s frame gives exactly one FixedStep here;
  // a frame long enough for two would add an entry and fail the comparison.
  EXPECT_EQ(g_log, (Log{"sys.BeginFrame", "a.Start", "sys.FixedStep", "a.Update", "sys.AfterUpdate", "sys.Animate",
                        "a.LateUpdate", "sys.Render", "sys.EndFrame"}));
}

TEST_F(LifecycleTest, DeactivationAndReactivation) {
  Probe* parent = Make("parent");
  Make("child", parent->transform());
  engine.Frame(0.02f);
  g_log.clear();
  // Only the parent's own flag changes; the child is switched off through the hierarchy, after its
  // parent.
  parent->gameObject()->SetActive(false);
  EXPECT_EQ(g_log, (Log{"parent.OnDisable", "child.OnDisable"}));
  g_log.clear();
  engine.Frame(0.02f);
  EXPECT_TRUE(g_log.empty()) << "inactive objects get no frame moments";
  parent->gameObject()->SetActive(true);
  EXPECT_EQ(g_log, (Log{"parent.OnEnable", "child.OnEnable"}));  // no second Awake
}

TEST_F(LifecycleTest, AwakeWaitsForFirstActivation) {
  GameObject* go = GameObject::Create("sleeper");
  go->SetActive(false);
  // On an inactive object Awake has not run yet, so this label is in place in time and the entry
  // reads "s.Awake", not "p.Awake".
  go->AddComponent<Probe>()->label = "s";
  EXPECT_TRUE(g_log.empty());
  engine.Frame(0.02f);
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  EXPECT_EQ(g_log, (Log{"s.Awake", "s.OnEnable"}));
  g_log.clear();
  engine.Frame(0.02f);
  EXPECT_EQ(g_log, (Log{"s.Start", "s.Update", "s.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourStartsOnlyOnceEnabled) {
  Probe* p = Make("b");
  // No frame has run since Make, so Start is still owed when the probe is disabled; it must be
  // held back, not lost.
  p->SetEnabled(false);
  EXPECT_EQ(g_log.back(), "b.OnDisable");
  g_log.clear();
  engine.Frame(0.02f);
  EXPECT_TRUE(g_log.empty()) << "a disabled behaviour neither starts nor updates";
  p->SetEnabled(true);
  engine.Frame(0.02f);
  EXPECT_EQ(g_log, (Log{"b.OnEnable", "b.Start", "b.Update", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredAndReferencesReadEmpty) {
  Probe* p = Make("a");
  Probe* child = Make("c", p->transform());
  engine.Frame(0.02f);
  g_log.clear();
  Ref<GameObject> ref(p->gameObject());
  Ref<Probe> childRef(child);
  Destroy(p->gameObject());
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  engine.Frame(0.02f);
  // The doomed objects still get a full Update and LateUpdate in this frame. Then the whole tree
  // is disabled before any of it is destroyed, parent first in both passes.
  EXPECT_EQ(g_log, (Log{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "a.OnDisable", "c.OnDisable",
                        "a.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(ref.get(), nullptr);
}

// A freed slot is handed to the next object with a new generation: a reference to the
// old object reads empty even though the slot (and often the memory) is in use again.
TEST_F(LifecycleTest, ReferenceToAFreedSlotReadsEmptyOnceTheSlotIsReused) {
  GameObject* old = GameObject::Create("old");
  const ObjectHandle oldHandle = old->handle();
  Ref<GameObject> ref(old);
  Destroy(old);
  engine.Frame(0.02f);
  ASSERT_FALSE(ref);
  GameObject* reuser = nullptr;
  // Which free slot is handed out first is not assumed: up to 16 objects are created until one
  // lands on the old index.
  for (int i = 0; i < 16 && !reuser; ++i) {
    GameObject* g = GameObject::Create("new");
    if (g->handle().index == oldHandle.index) reuser = g;
  }
  ASSERT_NE(reuser, nullptr) << "the freed slot is reused";
  EXPECT_NE(reuser->handle().generation, oldHandle.generation);
  EXPECT_FALSE(ObjectRegistry::IsAlive(oldHandle));
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(ObjectRegistry::IsAlive(reuser->handle()));
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
  Probe* p = Make("a");
  Ref<Probe> ref(p);
  engine.SetTimeScale(0.5f);
  // At half speed a 0.02 s frame adds 0.01 s of scaled time: 99 frames reach 0.99 s, just short of
  // the delay, and 100 more reach 1.99 s. Counted in real time, the object would be gone by the
  // first check.
  Destroy(p->gameObject(), 1.0f);
  engine.RunFrames(99, 0.02f);  // 0.99 s real = 0.495 s scaled
  EXPECT_TRUE(ref);
  engine.RunFrames(100, 0.02f);  // past 1 s scaled
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
  Probe* p = Make("a");
  GameObject* go = p->gameObject();
  Ref<GameObject> goRef(go);
  // Passing the component rather than its game object limits the destruction to that component.
  Destroy(p);
  engine.Frame(0.02f);
  EXPECT_TRUE(goRef);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, SceneLoadDestroysAllButSurvivors) {
  engine.RegisterScene("Level", [] { GameObject::Create("scenery"); });
  engine.LoadSceneNow("Level");
  Probe* keep = Make("keep");
  DontDestroyOnLoad(keep->gameObject());
  Probe* gone = Make("gone");
  Ref<Probe> keepRef(keep), goneRef(gone);
  engine.Frame(0.02f);
  g_log.clear();
  // Unlike LoadSceneNow, this only requests the load; the frame that follows carries it out.
  SceneManager::LoadScene("Level");
  EXPECT_TRUE(goneRef) << "a scene load waits for the end of the frame";
  engine.Frame(0.02f);
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(goneRef);
  EXPECT_NE(GameObject::Find("scenery"), nullptr);
  // The surviving probe logs to the same list, so the entry is counted rather than the whole log
  // compared.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "gone.OnDestroy"), 1);
  EXPECT_EQ(engine.activeSceneName(), "Level");
}

TEST_F(LifecycleTest, UnknownSceneKeepsTheCurrentOne) {
  engine.RegisterScene("A", [] { GameObject::Create("scenery"); });
  engine.LoadSceneNow("A");
  EXPECT_FALSE(engine.LoadSceneNow("Nowhere"));
  EXPECT_EQ(engine.activeSceneName(), "A");
  EXPECT_NE(GameObject::Find("scenery"), nullptr) << "the running scene is not torn down for a missing one";
}

TEST_F(LifecycleTest, InstantiateRemapsInternalReferences) {
  GameObject* proto = GameObject::CreatePrototype("root");
  GameObject* child = GameObject::CreatePrototype("child", proto->transform());
  GameObject* outside = GameObject::Create("outside");
  auto* p = proto->AddComponent<Probe>();
  // This reference points inside the tree to be copied, while the child's points outside it; the
  // two must be treated differently.
  p->other = child;
  auto* c = child->AddComponent<Probe>();
  c->other = outside;
  EXPECT_TRUE(g_log.empty()) << "templates are never awoken";
  GameObject* a = Instantiate(proto);
  GameObject* b = Instantiate(proto, Vec3(1, 2, 3), kIdentityQuat);
  auto* pa = a->GetComponent<Probe>();
  auto* pb = b->GetComponent<Probe>();
  EXPECT_EQ(pa->other.get(), a->transform()->Find("child")->gameObject());
  EXPECT_EQ(pb->other.get(), b->transform()->Find("child")->gameObject());
  EXPECT_NE(pa->other.get(), pb->other.get());
  // A reference leaving the copied tree keeps its target.
  EXPECT_EQ(pa->other->GetComponent<Probe>()->other.get(), outside);
  EXPECT_EQ(b->transform()->position(), Vec3(1, 2, 3));
  // Two copies of a tree with two probes each make four Awakes, all under the default label; the
  // prototypes add none.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p.Awake"), 4);
}

TEST_F(LifecycleTest, InstantiateOfALiveObjectCopiesFieldsNotIdentity) {
  Probe* p = Make("orig");
  p->label = "changed";
  // Given a component, Instantiate returns the matching component on the copy, not the new game
  // object.
  Probe* copy = Instantiate(p);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, p);
  EXPECT_EQ(copy->label, "changed");
  EXPECT_NE(copy->instanceId(), p->instanceId());
}

TEST_F(LifecycleTest, LookUps) {
  Probe* a = Make("a");
  Probe* b = Make("b", a->transform());
  b->gameObject()->tag = "POI";
  Probe* hidden = Make("hidden", a->transform());
  hidden->gameObject()->SetActive(false);
  EXPECT_EQ(FindObjectsOfType<Probe>().size(), 2u);
  EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 3u);
  // The search includes the object it starts from: a and b make two, and the inactive probe counts
  // only when asked for.
  EXPECT_EQ(a->gameObject()->GetComponentsInChildren<Probe>().size(), 2u);
  EXPECT_EQ(a->gameObject()->GetComponentsInChildren<Probe>(true).size(), 3u);
  EXPECT_EQ(b->gameObject()->GetComponentInParent<Probe>(), b);
  EXPECT_EQ(GameObject::FindWithTag("POI"), b->gameObject());
  // The global Find skips inactive objects, whereas a transform's Find still returns an inactive
  // child.
  EXPECT_EQ(GameObject::Find("hidden"), nullptr);
  EXPECT_EQ(a->transform()->Find("hidden"), hidden->transform());
}
}  // namespace
