/*
 * Builds a scene that shows prop models in two rows: intact in front, and broken behind with the
 * pieces pulled apart. All models are loaded and measured first, because the total width sets both
 * the camera's distance and where the row starts. Placing then walks the same list with the same
 * width formula, so the two passes must stay in step.
 */
#include "app/demos/PropViewer.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "figures/PropBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "app/demos/FigureViewer.h"

namespace {
// The paths are relative to the asset root, the form LoadAsset is given below. A missing folder
// gives an empty list and logs nothing.
std::vector<std::string> ModelFiles() {
  std::vector<std::string> out;
  const std::string dir = AssetDatabase::DefaultRoot() + "/propmodels";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") out.push_back("propmodels/" + e.path().filename().string());
  if (ec) Log::Error("PropViewer: cannot list " + dir + ": " + ec.message());
  std::sort(out.begin(), out.end());  // a fixed order, whatever the file system says
  return out;
}

// How far the exploded view moves each piece out from the prop's centre.
constexpr float kSpread = 0.45f;
}  // namespace

std::vector<GameObject*> BuildPropViewerScene() {
  RenderSettings::skybox.Reset();
  RenderSettings::skyTopColor = {0.3f, 0.5f, 0.85f, 1.f};
  RenderSettings::fogColor = {0.8f, 0.84f, 0.9f, 1.f};
  RenderSettings::skyHorizonColor = RenderSettings::fogColor;
  RenderSettings::skyBottomColor = RenderSettings::fogColor;
  // The long fence sets the distance: the camera may stand far back, so no fog.
  RenderSettings::fog = false;
  RenderSettings::ambientLight = {0.45f, 0.47f, 0.52f, 1.f};

  Engine& engine = Engine::Current();
  // The description is kept to fetch the prototype later, the built data for its bounds.
  struct Loaded {
    PropDescription* desc;
    PropData data;
  };
  std::vector<Loaded> loaded;
  for (const std::string& path : ModelFiles()) {
    auto* desc = dynamic_cast<PropDescription*>(engine.LoadAsset(path));
    if (!desc) continue;  // the loader reported why
    PropData d = PropBuilder::Build(*desc);
    // A model with build errors takes no part in measuring or placing, so it leaves no gap.
    if (d.errors.empty()) loaded.push_back({desc, std::move(d)});
  }

  const float gap = 1.f;
  // Height and depth start at 1, so an empty list still gives the camera something to frame.
  float total = 0.f, tallest = 1.f, deepest = 1.f;
  for (const Loaded& l : loaded) {
    // A slot is as wide as the exploded copy: a prop 2 wide takes 2 * 1.45 = 2.9, and two of them
    // with the gap make 6.8.
    total += (total > 0.f ? gap : 0.f) + (l.data.boundsMax.x - l.data.boundsMin.x) * (1.f + kSpread);
    tallest = std::max(tallest, l.data.boundsMax.y);
    deepest = std::max(deepest, (l.data.boundsMax.z - l.data.boundsMin.z) * (1.f + kSpread));
  }
  const float rowDepth = deepest + 2.f;

  // The props face +Z; the camera stands in front of them, looking back along -Z.
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 30.f;
  camera->farClipPlane = 1000.f;
  auto* framing = cam->AddComponent<FigureViewerCamera>();
  // Half a unit of margin on each side, and never less than 2: a total of 6.8 gives 3.9.
  framing->halfWidth = std::max(total * 0.5f + 0.5f, 2.f);
  framing->height = tallest;
  framing->depth = rowDepth;
  framing->Frame();

  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->intensity = 0.95f;
  light->color = {1.f, 0.97f, 0.9f, 1.f};
  sun->transform()->SetEulerAngles({45.f, 200.f, 0.f});

  GameObject* ground = GameObject::Create("Ground");
  auto* gr = ground->AddComponent<MeshRenderer>();
  gr->mesh = Mesh::CreatePlane(200.f);
  gr->SetMaterial(0, Material::Create("Lit", {0.72f, 0.74f, 0.7f, 1.f}));

  std::vector<GameObject*> props;
  // Left to right on screen: the camera looks along -Z, so screen left is +X.
  float x = total * 0.5f;
  // With a total of 6.8 and two slots of 2.9, x starts at 3.4, the centres fall at 1.95 and -1.95,
  // and the row is centred on 0.
  for (const Loaded& l : loaded) {
    const float w = (l.data.boundsMax.x - l.data.boundsMin.x) * (1.f + kSpread);
    x -= w * 0.5f;
    GameObject* proto = PropBuilder::GetPrototype(*l.desc);
    // A prop's bounds need not be centred on its origin: for bounds from -1 to 3 this is 1, and
    // taking it off puts the middle of the prop on x.
    const float cx = (l.data.boundsMin.x + l.data.boundsMax.x) * 0.5f;
    // Without a prototype the slot stays empty, but x still moves on below.
    if (proto) {
      GameObject* intact = Instantiate(proto, Vec3(x - cx, 0.f, 0.f), kIdentityQuat);
      // The result lists the intact copies alone.
      props.push_back(intact);
      GameObject* broken = Instantiate(proto, Vec3(x - cx, 0.f, -rowDepth), kIdentityQuat);
      if (Transform* n = broken->transform()->Find("NormalState")) n->gameObject()->SetActive(false);
      if (Transform* d = broken->transform()->Find("DestroyedState")) {
        const Vec3 centre = (l.data.boundsMin + l.data.boundsMax) * 0.5f;
        for (Transform* piece : d->children()) {
          // Shown still: the pieces stay where the view puts them.
          if (auto* rb = piece->gameObject()->GetComponent<Rigidbody>()) rb->isKinematic = true;
          const Vec3 p = piece->localPosition();
          // Scales the piece's distance from the centre by 1.45 without changing its size: 1 unit
          // away becomes 1.45.
          piece->SetLocalPosition(p + (p - centre) * kSpread);
        }
        // Switched on after the loop, when the pieces are already kinematic and in place.
        d->gameObject()->SetActive(true);
      }
    }
    x -= w * 0.5f + gap;
  }
  return props;
}

// Nothing is built here; the engine gets a function to call for the scene, and the returned list
// is dropped.
void RegisterPropViewerScene(Engine& engine) {
  engine.RegisterScene("PropViewer", [] { BuildPropViewerScene(); });
}
