/*
 * Drives the app's session headless for the scenario tests. Construction builds a session over its
 * own temporary save folder and loads the start scene. The pointer and key helpers only queue
 * events, which take effect once Run or Frames steps the engine, so a press needs frames before
 * its release.
 */
#include "ScenarioFixture.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

namespace {
// The process id separates parallel test processes and the counter separates runs within one;
// clearing first drops leftovers under a reused id.
std::filesystem::path FreshDir() {
  static std::atomic<int> counter{0};
  auto p = std::filesystem::temp_directory_path() /
           ("chromashot-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}
}  // namespace

ScenarioRun::ScenarioRun(int level, const std::string& scene, float dt, uint64_t seed, Vec2 renderSize,
                         Vec2 screenSize)
    : saveDir(FreshDir()) {
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  RegisterAllTypes();
  AppOptions o;
  o.headless = true;
  o.fixedDt = dt;
  o.seed = seed;
  o.level = level;
  o.scene = scene;
  o.saveDir = saveDir.string();
  o.frames = 0;
  if (screenSize.x > 0.f) {
    o.width = int(screenSize.x);
    o.height = int(screenSize.y);
  }
  // Comes second, so the render size wins when both are given.
  if (renderSize.x > 0.f) {
    o.width = int(renderSize.x);
    o.height = int(renderSize.y);
  }
  session = std::make_unique<Session>(o);
  EXPECT_LT(session->Create(), 0);
  if (renderSize.x > 0.f) {
    std::string error;
    rendering = session->render()->InitHeadless(o.width, o.height, &error);
    EXPECT_TRUE(rendering) << error;
  }
  EXPECT_LT(session->LoadStartScene(), 0);
}

ScenarioRun::~ScenarioRun() {
  // The session closes while its save folder still exists; the error code keeps a failed removal
  // from throwing out of the destructor.
  session.reset();
  std::error_code ec;
  std::filesystem::remove_all(saveDir, ec);
}

bool ScenarioRun::Run(float seconds, const std::function<bool()>& until) {
  const float end = engine().unscaledTime() + seconds;
  // The margin absorbs float rounding, so 0.05 s at 1/60 s steps takes three frames, not four.
  // With the clock stopped only `until` can end this loop.
  while (engine().unscaledTime() < end - 1e-4f) {
    engine().Frame();
    if (until && until()) return true;
  }
  // With a condition, getting here means time ran out.
  return !until;
}

void ScenarioRun::Press(float x, float y) {
  InputEvent e;
  e.type = InputEvent::Type::MouseMove;
  e.position = {x, y};
  input().Push(e);
  e.type = InputEvent::Type::MouseDown;
  input().Push(e);
}

void ScenarioRun::Move(float x, float y) {
  InputEvent e;
  e.type = InputEvent::Type::MouseMove;
  e.position = {x, y};
  input().Push(e);
}

void ScenarioRun::Release() {
  InputEvent e;
  e.type = InputEvent::Type::MouseUp;
  input().Push(e);
}

void ScenarioRun::Frames(int n) {
  for (int i = 0; i < n; ++i) engine().Frame();
}

Vec2 ScenarioRun::InterfacePixelOf(GameObject* go) {
  GameObject* cam = GameObject::FindWithTag("UICamera");
  const Collider* c = go->GetComponent<Collider>();
  const Vec3 at = c ? c->bounds().center : go->transform()->position();
  const Vec3 p = cam->GetComponent<Camera>()->WorldToScreenPoint(at);
  return {p.x, p.y};
}

void ScenarioRun::Click(GameObject* go) {
  // A failed assert leaves only Click; the calling test carries on.
  ASSERT_NE(go, nullptr);
  ASSERT_TRUE(go->activeInHierarchy()) << go->name;
  ASSERT_NE(GameObject::FindWithTag("UICamera"), nullptr);
  const Vec2 pixel = InterfacePixelOf(go);
  Press(pixel.x, pixel.y);
  Frames(2);
  Release();
  Frames(2);
}

void ScenarioRun::TapToStart() {
  Press(360.f, 640.f);
  Run(0.05f);
  Release();
  Run(0.05f);
}

void ScenarioRun::Escape() {
  InputEvent key;
  key.type = InputEvent::Type::KeyDown;
  key.key = Key::Escape;
  input().Push(key);
  Frames(1);
  key.type = InputEvent::Type::KeyUp;
  input().Push(key);
  Frames(1);
}
