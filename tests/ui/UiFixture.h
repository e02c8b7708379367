// A small interface scene on the real engine: input queue, pointer presses, Bullet
// world, tweens and the asset database reading scene files from memory. The
// interface camera looks along +Z from (0, 500, 0) over a 720 x 1280 screen, as the
// game's does; a main camera looks along +Z from the origin at the world.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "platform/core/Layers.h"
#include "platform/core/Screen.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/AssetDatabase.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/services/PointerPresses.h"
#include "platform/tween/TweenSystem.h"

namespace uitest {

constexpr float kDt = 1.f / 60.f;

struct UiScene {
  std::map<std::string, std::string> files;
  Engine engine{EngineSettings{0, kDt}};
  InputSystem* input = engine.AddSystem<InputSystem>();
  PointerPresses* presses = engine.AddSystem<PointerPresses>();
  PhysicsWorld* world = engine.AddSystem<PhysicsWorld>();
  TweenSystem* tweens = engine.AddSystem<TweenSystem>();
  AssetDatabase* db = nullptr;
  Camera* uiCamera = nullptr;
  Camera* mainCamera = nullptr;

  explicit UiScene(int width = 720, int height = 1280) {
    RegisterAllTypes();
    Screen::SetSize(width, height);
    db = engine.AddSystem<AssetDatabase>(AssetDatabase::DefaultRoot());
    db->SetFileReader([this](const std::string& path, std::string& text) {
      for (const auto& [name, content] : files)
        if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) {
          text = content;
          return true;
        }
      // Everything else (layers, the registry) from the game's own assets.
      std::ifstream in(db->root() + "/" + path);
      if (!in) return false;
      text.assign(std::istreambuf_iterator<char>(in), {});
      return true;
    });
  }
  ~UiScene() { Screen::SetSize(720, 1280); }

  // The two cameras, made in code.
  void MakeCameras() {
    GameObject* ui = GameObject::Create("UICamera");
    ui->tag = "UICamera";
    ui->layer = Layers::NameToLayer("UI");
    ui->transform()->SetPosition({0.f, 500.f, 0.f});
    uiCamera = ui->AddComponent<Camera>();
    uiCamera->orthographic = true;
    uiCamera->orthographicSize = 6.4f;
    uiCamera->nearClipPlane = 0.1f;
    uiCamera->farClipPlane = 50.f;
    uiCamera->depth = 1.f;
    uiCamera->cullingMask = LayerMask{1u << Layers::NameToLayer("UI")};
    GameObject* main = GameObject::Create("MainCamera");
    main->tag = "MainCamera";
    mainCamera = main->AddComponent<Camera>();
    mainCamera->cullingMask = LayerMask{1u << 0};
  }
  // A box collider on the interface layer at a world point in front of the UI camera.
  GameObject* UiBox(const std::string& name, const Vec3& at, float size = 1.f) {
    GameObject* go = GameObject::Create(name);
    go->layer = Layers::NameToLayer("UI");
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>()->size = Vec3(size);
    return go;
  }
  Vec2 PixelOf(const Vec3& p) const { return Vec2(uiCamera->WorldToScreenPoint(p)); }

  void Frame(int n = 1) { engine.RunFrames(n, kDt); }
  void RunFor(float seconds) { engine.RunSeconds(seconds, kDt); }
  void Press(Vec2 at) {
    input->Push({InputEvent::Type::MouseMove, at});
    input->Push({InputEvent::Type::MouseDown, at});
    Frame();
  }
  void MoveTo(Vec2 at) {
    input->Push({InputEvent::Type::MouseMove, at});
    Frame();
  }
  void Release(Vec2 at) {
    input->Push({InputEvent::Type::MouseMove, at});
    input->Push({InputEvent::Type::MouseUp, at});
    Frame();
  }
};

}  // namespace uitest
