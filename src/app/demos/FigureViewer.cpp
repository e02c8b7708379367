#include "app/demos/FigureViewer.h"

#include <algorithm>
#include <filesystem>

#include "figures/FigureBuilder.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {
// Each state with the parameters that hold it: the speed that plays its clip at its
// own pace, and the bool its way out tests (empty when none).
struct Pose {
  const char* state;
  float speed;
  const char* holdingBool;
};
const Pose kEnemyPoses[] = {{"Idle", 0.f, ""},      {"Walk", 2.f, ""},  {"Run", 4.f, ""},   {"Crouch", 0.f, "Crouching"},
                            {"Battlecry", 0.f, ""}, {"Throw", 0.f, ""}, {"Stomp", 0.f, ""}, {"Fall", 0.f, "Falling"}};
const Pose kVillagerPoses[] = {
    {"Idle", 0.f, ""}, {"Walk", 2.f, ""}, {"Flee", 4.f, ""}, {"Cower", 0.f, "Cowering"}, {"Cheer", 0.f, "Victory"}};

const Pose* PoseFor(const std::string& state) {
  for (const Pose& p : kEnemyPoses)
    if (state == p.state) return &p;
  for (const Pose& p : kVillagerPoses)
    if (state == p.state) return &p;
  return nullptr;
}

// Picks the one colour field called "color".
class ColorField final : public FieldVisitorBase {
 public:
  bool found = false;
  Color color = Color::Black();
  void Field(const char* n, Color& v) override {
    if (!found && std::string(n) == "color") found = true, color = v;
  }
};

// Collects the colour of every asset reference, in field order.
class ConfigColors final : public FieldVisitorBase {
 public:
  std::vector<Color> colors;
  void AssetField(const char*, RefBase& r, const TypeDesc&) override {
    ColorField c;
    if (auto* a = dynamic_cast<Asset*>(r.GetObject())) a->Fields(c);
    colors.push_back(c.found ? c.color : Color::Black());
  }
};

std::vector<std::string> JsonFiles(const std::string& folder) {
  std::vector<std::string> out;
  const std::string dir = AssetDatabase::DefaultRoot() + "/" + folder;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") out.push_back(folder + "/" + e.path().filename().string());
  if (ec) Log::Error("FigureViewer: cannot list " + dir + ": " + ec.message());
  std::sort(out.begin(), out.end());  // a fixed order, whatever the file system says
  return out;
}

}  // namespace

void FigureViewerCycler::Start() { Show(firstState); }

void FigureViewerCycler::Update() {
  _elapsed += Time::deltaTime();
  if (_elapsed >= secondsPerState) Show(_index + 1);
}

// After the animators ran: an action that has played out and left for idle starts
// again, so the viewer keeps showing it for its whole turn.
void FigureViewerCycler::LateUpdate() {
  Animator* a = GetComponent<Animator>();
  if (a && !_current.empty() && !a->IsInTransition() && a->currentStateName() != _current) a->Play(_current);
}

void FigureViewerCamera::Frame() {
  auto* camera = GetComponent<Camera>();
  if (!camera) return;
  const float aspect = std::max(camera->aspect(), 0.1f);
  const float halfVertical = camera->fieldOfView * 0.5f * Mathf::Deg2Rad;
  const float halfHorizontal = std::atan(std::tan(halfVertical) * aspect);
  // Rows further back need the camera higher, looking down over the front row.
  const float rowsHigh = height * (1.f + depth / 6.f);
  const float distance = std::max(halfWidth / std::tan(halfHorizontal), rowsHigh * 0.75f / std::tan(halfVertical));
  transform()->SetPosition({0.f, height * 0.75f + depth * 1.4f, distance});
  transform()->LookAt(Vec3(0.f, height * 0.45f, -depth * 0.5f));
}

void FigureViewerCycler::Show(int index) {
  _elapsed = 0.f;
  if (states.empty()) return;
  _index = index % int(states.size());
  _current = states[size_t(_index)];
  Animator* a = GetComponent<Animator>();
  if (!a) return;
  // Parameters first, so that the state's own transitions do not leave it at once.
  for (const char* b : {"Crouching", "Falling", "Victory", "Cowering"})
    if (a->HasParameter(b)) a->SetBool(b, false);
  const Pose* pose = PoseFor(_current);
  if (a->HasParameter("Speed")) a->SetFloat("Speed", pose ? pose->speed : 0.f);
  if (pose && *pose->holdingBool && a->HasParameter(pose->holdingBool)) a->SetBool(pose->holdingBool, true);
  a->Play(_current);
}

std::vector<Color> ReadColorConfiguration(Asset& config) {
  ConfigColors v;
  config.Fields(v);
  if (v.colors.size() != size_t(kBodyPartCount)) return {};
  return v.colors;
}

std::vector<GameObject*> BuildFigureViewerScene() {
  RenderSettings::skybox.Reset();
  RenderSettings::skyTopColor = {0.3f, 0.5f, 0.85f, 1.f};
  RenderSettings::fogColor = {0.8f, 0.84f, 0.9f, 1.f};
  RenderSettings::skyHorizonColor = RenderSettings::fogColor;
  RenderSettings::skyBottomColor = RenderSettings::fogColor;
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 30.f;
  RenderSettings::fogEndDistance = 120.f;
  RenderSettings::ambientLight = {0.45f, 0.47f, 0.52f, 1.f};

  Engine& engine = Engine::Current();
  struct Loaded {
    FigureDescription* desc;
    FigureData data;
  };
  std::vector<Loaded> loaded;
  for (const std::string& path : JsonFiles("figures")) {
    auto* desc = dynamic_cast<FigureDescription*>(engine.LoadAsset(path));
    if (!desc) continue;  // the loader reported why
    FigureData d = FigureBuilder::Build(*desc);
    if (d.errors.empty()) loaded.push_back({desc, std::move(d)});
  }

  // Side by side along X, each as wide as its arms reach, a gap between. A tall
  // screen (a phone held upright) gets two rows, the second further back.
  const float gap = 0.8f, rowDepth = 6.f;
  const int rows = Screen::width() < Screen::height() && loaded.size() > 3 ? 2 : 1;
  // With two rows the smaller figures stand in front, so none hides another.
  if (rows > 1)
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const Loaded& a, const Loaded& b) { return a.data.height < b.data.height; });
  const size_t perRow = (loaded.size() + size_t(rows) - 1) / size_t(rows);
  std::vector<float> widths;
  std::vector<float> rowWidth(size_t(rows), 0.f);
  float tallest = 1.f;
  for (size_t i = 0; i < loaded.size(); ++i) {
    const Loaded& l = loaded[i];
    float w = 0.f;
    for (const FigurePart& p : l.data.parts) {
      const float px = std::abs(l.data.bones[size_t(p.bone)].restPosition.x + p.center.x) + p.size.x * 0.5f;
      w = std::max(w, 2.f * px);
    }
    widths.push_back(w);
    float& rw = rowWidth[i / perRow];
    rw += (rw > 0.f ? gap : 0.f) + w;
    tallest = std::max(tallest, l.data.height);
  }
  const float widest = *std::max_element(rowWidth.begin(), rowWidth.end());

  // The figures face +Z, so the camera stands in front of them, looking back along -Z.
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 30.f;
  camera->farClipPlane = 300.f;
  auto* framing = cam->AddComponent<FigureViewerCamera>();
  framing->halfWidth = std::max(widest * 0.5f + 0.5f, 2.f);
  framing->height = tallest;
  framing->depth = rowDepth * float(rows - 1);
  framing->Frame();

  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->intensity = 0.95f;
  light->color = {1.f, 0.97f, 0.9f, 1.f};
  sun->transform()->SetEulerAngles({45.f, 200.f, 0.f});  // from behind the camera, a little to the side

  GameObject* ground = GameObject::Create("Ground");
  auto* gr = ground->AddComponent<MeshRenderer>();
  gr->mesh = Mesh::CreatePlane(200.f);
  gr->SetMaterial(0, Material::Create("Lit", {0.72f, 0.74f, 0.7f, 1.f}));

  // The colour configurations enemies wear, in turn.
  std::vector<std::vector<Color>> configs;
  for (const std::string& path : JsonFiles("colorconfigs"))
    if (Asset* a = engine.LoadAsset(path)) {
      std::vector<Color> c = ReadColorConfiguration(*a);
      if (!c.empty()) configs.push_back(std::move(c));
    }

  std::vector<GameObject*> figures;
  int enemyIndex = 0;
  // Left to right on screen: the camera looks along -Z, so screen left is +X.
  float x = 0.f;
  for (size_t i = 0; i < loaded.size(); ++i) {
    const Loaded& l = loaded[i];
    const size_t row = i / perRow;
    if (i % perRow == 0) x = rowWidth[row] * 0.5f;
    x -= widths[i] * 0.5f;
    GameObject* proto = FigureBuilder::GetPrototype(*l.desc);
    GameObject* fig = proto ? Instantiate(proto, Vec3(x, 0.f, -rowDepth * float(row)), kIdentityQuat) : nullptr;
    x -= widths[i] * 0.5f + gap;
    if (!fig) continue;
    const bool villager = l.desc->role == "Villager";
    auto* animator = fig->GetComponent<Animator>();
    animator->controller = dynamic_cast<AnimatorStateMachine*>(
        engine.LoadAsset(villager ? "animations/Villager.json" : "animations/Enemy.json"));
    // The events call the enemy's and the villager's own operations, which a bare
    // figure on show does not have: the viewer plays the poses without them.
    animator->SetCallEvents(false);
    if (!villager && !configs.empty()) {
      const std::vector<Color>& colors = configs[size_t(enemyIndex++) % configs.size()];
      if (auto* skin = fig->GetComponentInChildren<SkinnedMeshRenderer>())
        for (const FigurePart& p : l.data.parts)
          if (!p.indestructible)  // armour keeps its own look, as in the game
            skin->SetMaterial(p.subMeshIndex, Material::Create("Lit", colors[size_t(p.type)]));
    }
    auto* cycler = fig->AddComponent<FigureViewerCycler>();
    if (villager)
      for (const Pose& p : kVillagerPoses) cycler->states.push_back(p.state);
    else
      for (const Pose& p : kEnemyPoses) cycler->states.push_back(p.state);
    // Neighbours start at different states, so one picture shows several poses.
    cycler->firstState = int(i);
    figures.push_back(fig);
  }
  return figures;
}

void RegisterFigureViewerScene(Engine& engine) {
  engine.RegisterScene("FigureViewer", [] { BuildFigureViewerScene(); });
}
