/*
 * Sets up an engine by hand for the screen tests: systems, then assets, then a "Game" scene whose
 * loader makes the game manager and calls the test's `build`. The assets are kept by the engine,
 * so the fixture's pointers to them hold across scene loads, while objects made in `build` are
 * replaced by each load. Ending a run drops both the engine and the loaded prefs, so the next run
 * has to read its progress from the save directory.
 */
#include "screens/ScreensFixture.h"

#include "app/AllTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/services/PointerPresses.h"

namespace screenstest {

// Loads the scene at once, so a fixture that wants its objects in that first load assigns `build`
// before calling this.
void ScreensTest::SetUp() {
  RegisterAllTypes();
  Start();
}

void ScreensTest::TearDown() {
  engine.reset();
  PrefsStore::Unload();
}

void ScreensTest::Start() {
  engine = std::make_unique<Engine>();
  input = engine->AddSystem<InputSystem>();
  engine->AddSystem<PointerPresses>();
  engine->AddSystem<PhysicsWorld>();
  config = engine->CreateAsset<GameConfig>();
  for (size_t i = 0; i < levelTypes.size(); ++i) {
    // A level's place in the list is its level index, so the order of `levelTypes` matters.
    GameObject* proto = GameObject::CreatePrototype("Level" + std::to_string(i));
    proto->AddComponent<Level>()->type = levelTypes[i];
    config->levels.push_back(proto->GetComponent<Level>());
  }
  coins = engine->CreateAsset<IntVariable>();
  // Called by hand because the asset is made in code and not read from a file.
  coins->OnAfterDeserialize();
  bullets = engine->CreateAsset<FloatVariable>();
  upgradeBought = engine->CreateAsset<EventChannel>();
  // Stand-ins for data files, held here across scene loads.
  engine->KeepAsset(config);
  engine->KeepAsset(coins);
  engine->KeepAsset(bullets);
  engine->KeepAsset(upgradeBought);
  engine->RegisterScene("Game", [this] {
    ++gameLoads;
    auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->config = config;
    gm->playerCoins = coins;
    if (build) build();
  });
  engine->LoadSceneNow("Game");
  engine->Frame(kDt);
}

// Replaces the engine and its assets, so pointers taken before the call are stale. `build`,
// `levelTypes` and `gameLoads` belong to the test and carry over.
void ScreensTest::Restart() {
  engine.reset();
  PrefsStore::Unload();
  Start();
}

void ScreensTest::Load(int levelIndex) {
  gm()->LevelIndex = levelIndex;
  engine->LoadSceneNow("Game");
  engine->Frame(kDt);
}

void ScreensTest::Step(float seconds) {
  // Rounds to the nearest frame, so 0.9 s gives 54 frames even if the division lands just below
  // 54.
  const int n = int(seconds / kDt + 0.5f);
  engine->RunFrames(n, kDt);
}

// The move is queued first, so the pointer is already at `at` when the button goes down.
void ScreensTest::Press(Vec2 at) {
  InputEvent e;
  e.type = InputEvent::Type::MouseMove;
  e.position = at;
  input->Push(e);
  e.type = InputEvent::Type::MouseDown;
  input->Push(e);
  engine->Frame(kDt);
}

void ScreensTest::Release() {
  InputEvent e;
  e.type = InputEvent::Type::MouseUp;
  e.position = input->pointerPosition();
  input->Push(e);
  engine->Frame(kDt);
}

Vec2 ScreensTest::MakePressable(GameObject* go) {
  Camera* cam = nullptr;
  if (GameObject* existing = GameObject::FindWithTag("MainCamera")) cam = existing->GetComponent<Camera>();
  if (!cam) {
    GameObject* c = GameObject::Create("Camera");
    c->tag = "MainCamera";
    cam = c->AddComponent<Camera>();
  }
  Vec3 p = go->transform()->position();
  // Moves the object to depth 10 but keeps its x and y, so objects to be pressed separately need
  // different x or y.
  p.z = 10.f;
  go->transform()->SetPosition(p);
  go->AddComponent<BoxCollider>()->size = Vec3(0.5f);
  return Vec2(cam->WorldToScreenPoint(p));
}

GameObject* ScreensTest::Child(GameObject* parent, const std::string& name, bool active) {
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  g->SetActive(active);
  return g;
}

// The label component is added after the active state is set, so an inactive label gets it while
// hidden.
TextLabel* ScreensTest::Label(GameObject* parent, const std::string& name, bool active) {
  GameObject* g = Child(parent, name, active);
  return g->AddComponent<TextLabel>();
}

}  // namespace screenstest
