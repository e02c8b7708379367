#include "platform/services/StatsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/nav/CrowdArea.h"  // before CrowdAgent.h, which needs the complete type
#include "platform/nav/CrowdAgent.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextLabel.h"

namespace {
constexpr float kRefreshSeconds = 0.25f;
constexpr float kFontPixels = 22.f;
constexpr float kMargin = 12.f;
}  // namespace

void StatsOverlay::BeginFrame() {
  if (Input::GetKeyDown(Key::F3)) Toggle();
}

void StatsOverlay::SetVisible(bool on) {
  _visible = on;
  // There is no label before the first refresh; Refresh creates it later.
  if (GameObject* go = _label.get()) go->SetActive(on);
  _sinceRefresh = 1e9f;  // show fresh figures at once
}

std::string StatsOverlay::Text() const {
  const Engine& e = Engine::Current();
  // A system that is missing leaves its pointer null, and its figures are printed as 0.
  const RenderSystem* render = e.GetSystem<RenderSystem>();
  const PhysicsWorld* physics = e.GetSystem<PhysicsWorld>();
  const size_t agents = FindObjectsOfType<NavMeshAgent>().size() + FindObjectsOfType<CrowdAgent>().size();
  // A 20 ms frame reads as 50 fps. Before the first refresh the time is 0, and the test below
  // prints 0 fps instead of dividing by zero.
  const float ms = _shownFrameTime * 1000.f;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "frame %.1f ms (%.0f fps)\n"
                "draw calls %d, triangles %lld\n"
                "bodies %d (%d asleep)\n"
                "agents %zu",
                double(ms), ms > 0.f ? 1000.0 / double(ms) : 0.0, render ? render->stats().drawCalls : 0,
                render ? (long long)render->stats().triangles : 0LL, physics ? physics->BodyCount() : 0,
                physics ? physics->SleepingBodyCount() : 0, agents);
  return buf;
}

void StatsOverlay::Render() {
  // A negative _measured means that no frame time has been reported.
  const float frameTime = _measured >= 0.f ? _measured : Time::unscaledDeltaTime();
  _frameTimeSum += frameTime;
  ++_frameTimeCount;
  _sinceRefresh += Time::unscaledDeltaTime();
  if (!_visible || _sinceRefresh < kRefreshSeconds) return;
  _sinceRefresh = 0.f;
  // The count is at least 1 here, as it was raised above. The average must be stored before
  // Refresh(), because Text() reads it.
  _shownFrameTime = _frameTimeSum / float(_frameTimeCount);
  _frameTimeSum = 0.f;
  _frameTimeCount = 0;
  Refresh();
}

void StatsOverlay::Refresh() {
  GameObject* go = _label.get();
  if (!go) {
    // One label for the whole run, kept across scene loads.
    go = GameObject::Create("StatsOverlay");
    DontDestroyOnLoad(go);
    auto* label = go->AddComponent<TextLabel>();
    label->screenSpace = true;
    label->fontSize = kFontPixels;
    label->alignment = TextAlignment::Left;
    label->sortingOrder = 10000;  // above every interface element
    label->color = Color(1.f, 1.f, 0.6f, 1.f);
    _label = go;
  }
  auto* label = go->GetComponent<TextLabel>();
  label->text = Text();
  // On the left edge of the safe area, below the game's top row of controls (the
  // pause button, the level, the villagers): a third of the short side down, which is
  // where that row ends on every shape. Its size follows the short side too.
  const SafeAreaInsets in = Screen::safeArea();
  const float shortSide = float(std::min(Screen::width() - in.left - in.right, Screen::height() - in.top - in.bottom));
  label->fontSize = std::clamp(kFontPixels * shortSide / 720.f, 14.f, 48.f);
  const float height = label->Measure().y;
  const float top = float(Screen::height() - in.top) - 0.34f * shortSide;
  go->transform()->SetPosition(Vec3(float(in.left) + kMargin, top - height * 0.5f, 0.f));
}
