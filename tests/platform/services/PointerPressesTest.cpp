// Presses on colliders through the real input queue, camera ray and the Bullet physics world.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/InputScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/services/PointerPresses.h"

namespace {
struct Moment {
  std::string what;
  std::string object;
  Vec2 position, pressPosition;
  int frame;
  bool canceled;
};
// Shared by all recorders in order of delivery, and cleared in SetUp so that no test sees
// another's moments.
std::vector<Moment> g_moments;

class PressRecorder : public Behaviour {
  CS_OBJECT(PressRecorder)
 public:
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void Note(const char* what, const PointerEventData& e) {
    g_moments.push_back({what, e.pointerPress ? e.pointerPress->name : "", e.position, e.pressPosition,
                         int(Time::frameCount()), e.canceled});
  }
};

// A camera at z = -10 looking along +Z over a 200x100 view; boxes placed on the z = 0 plane.
struct PressScene : ::testing::Test {
  Engine engine{EngineSettings{0, 0.02f}};
  InputSystem* input = engine.AddSystem<InputSystem>();
  PointerPresses* presses = engine.AddSystem<PointerPresses>();
  PhysicsWorld* world = engine.AddSystem<PhysicsWorld>();
  Camera* camera = nullptr;

  void SetUp() override {
    g_moments.clear();
    Screen::SetSize(200, 100);
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vec3(0, 0, -10));
  }
  // The screen size outlives the fixture, so it is set back for tests that run later in the same
  // process.
  void TearDown() override { Screen::SetSize(720, 1280); }

  GameObject* Box(const char* name, const Vec3& at, bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = Vec3(1.f);
    box->isTrigger = trigger;
    go->AddComponent<PressRecorder>();
    return go;
  }
  // The pixel where a world point shows.
  Vec2 PixelOf(const Vec3& p) const { return Vec2(camera->WorldToScreenPoint(p)); }
  // Feeds a script through the input system. The frame count covers the script's end time plus
  // three spare frames, so 0.4 s gives about 23. A parse failure ends this helper but not the
  // calling test.
  void Play(const std::string& text) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, "test", events, error)) << error;
    ScriptPlayer player(events);
    input->AddSource(&player);
    engine.RunFrames(int(player.endTime() / 0.02) + 3, 0.02f);
    // The player is a local variable, so it must be taken off the input system before it goes out
    // of scope.
    input->RemoveSource(&player);
  }
  // Builds one script line: time 0.1, press and (100, 50) give "0.100000 press 100.000000
  // 50.000000".
  static std::string At(float t, const char* verb, Vec2 p) {
    return std::to_string(t) + " " + verb + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  }
};
}  // namespace

TEST_F(PressScene, DragOffTheColliderStillReleasesOnTheObjectThatTookThePress) {
  Box("Button", Vec3(0, 0, 0));
  Box("Other", Vec3(3, 0, 0));
  const Vec2 on = PixelOf(Vec3(0, 0, 0)), other = PixelOf(Vec3(3, 0, 0));
  Play(At(0.1f, "press", on) + At(0.2f, "move", on + Vec2(20, 5)) + At(0.3f, "move", other) +
       std::string("0.4 release\n"));
  ASSERT_EQ(g_moments.size(), 2u);
  EXPECT_EQ(g_moments[0].what, "down");
  EXPECT_EQ(g_moments[0].object, "Button");
  // The press is due at 0.1 s, which is five frames of 0.02 s.
  EXPECT_EQ(g_moments[0].frame, 5);
  EXPECT_EQ(g_moments[1].what, "up");
  EXPECT_EQ(g_moments[1].object, "Button") << "the release goes to the pressed object, not the one under the pointer";
  // The release line carries no position, so the event reports where the last move left the
  // pointer.
  EXPECT_EQ(g_moments[1].position, other);
  EXPECT_EQ(g_moments[1].pressPosition, on);
  EXPECT_EQ(presses->pressedObject(), nullptr);
}

TEST_F(PressScene, TheNearestColliderTakesThePressTriggersIncluded) {
  // Both boxes lie on the camera's axis, with front faces 13.5 and 9.5 units away. The far one is
  // made first, so order of creation cannot be what picks the near one.
  Box("Far", Vec3(0, 0, 4));
  Box("NearTrigger", Vec3(0, 0, 0), true);
  Play(At(0.1f, "press", PixelOf(Vec3(0))) + "0.2 release\n");
  ASSERT_EQ(g_moments.size(), 2u);
  EXPECT_EQ(g_moments[0].object, "NearTrigger");
  EXPECT_EQ(g_moments[1].object, "NearTrigger");
}

TEST_F(PressScene, PressesOnNothingAndObjectsGoneMeanwhileAreQuiet) {
  GameObject* box = Box("Button", Vec3(0, 0, 0));
  // Beside every collider: no moment at all, and the release has no one to go to.
  Play(At(0.1f, "press", PixelOf(Vec3(-5, 0, 0))) + "0.2 release\n");
  EXPECT_TRUE(g_moments.empty());
  // Pressed, then destroyed before the release: the release is dropped, not delivered to a dead object.
  Play(At(0.1f, "press", PixelOf(Vec3(0))) + "");
  ASSERT_EQ(g_moments.size(), 1u);
  // The last script had no release, so the press is still held when the box goes.
  Destroy(box);
  engine.Frame();  // destruction takes effect at the end of the frame
  Play("0.05 release\n");
  // The one moment is still the earlier press.
  EXPECT_EQ(g_moments.size(), 1u);
}

TEST_F(PressScene, DisabledBehavioursAreNotTold) {
  GameObject* box = Box("Button", Vec3(0, 0, 0));
  // The collider stays and can still be hit. Only the behaviour that would be told is switched
  // off.
  box->GetComponent<PressRecorder>()->SetEnabled(false);
  Play(At(0.1f, "press", PixelOf(Vec3(0))) + "0.2 release\n");
  EXPECT_TRUE(g_moments.empty());
}

TEST_F(PressScene, WithoutACameraNothingIsPressed) {
  Box("Button", Vec3(0, 0, 0));
  // The pixel is worked out while the camera still exists, since PixelOf goes through it.
  const Vec2 on = PixelOf(Vec3(0));
  DestroyImmediate(camera->gameObject());
  Play(At(0.1f, "press", on) + "0.2 release\n");
  EXPECT_TRUE(g_moments.empty());
}

TEST_F(PressScene, AModalTakesEveryPressAndTheGameSeesNone) {
  Box("Nearer", Vec3(0, 0, -2));
  GameObject* modal = GameObject::Create("Modal");
  Box("Button", Vec3(0, 0, 0))->transform()->SetParent(modal->transform(), true);
  Box("Beside", Vec3(3, 0, 0));
  presses->SetModal(modal);
  const Vec2 on = PixelOf(Vec3(0)), beside = PixelOf(Vec3(3, 0, 0));
  // The button under the modal takes the press though a collider lies nearer; a press
  // on something outside it goes nowhere.
  Play(At(0.1f, "press", on) + "0.2 release\n" + At(0.3f, "press", beside) + "0.4 release\n");
  ASSERT_EQ(g_moments.size(), 2u);
  EXPECT_EQ(g_moments[0].object, "Button");
  EXPECT_EQ(g_moments[1].object, "Button");
  // Frame by frame: the game's view of input reads nothing pressed for a press made
  // under the modal, until it is up, even when the modal goes while it is held.
  bool gameSaw = false;
  InputEvent e;
  e.type = InputEvent::Type::MouseDown;
  e.position = beside;
  input->Push(e);
  engine.Frame(0.02f);
  gameSaw = Input::GetMouseButtonDown(0) || Input::GetMouseButton(0);
  EXPECT_TRUE(input->GetMouseButton(0)) << "the raw state still has it";
  presses->SetModal(nullptr);
  engine.Frame(0.02f);
  gameSaw = gameSaw || Input::GetMouseButton(0);
  e.type = InputEvent::Type::MouseUp;
  input->Push(e);
  engine.Frame(0.02f);
  gameSaw = gameSaw || Input::GetMouseButtonUp(0);
  EXPECT_FALSE(gameSaw);
  // The next press is the game's again.
  e.type = InputEvent::Type::MouseDown;
  input->Push(e);
  engine.Frame(0.02f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(PressScene, APressHeldWhenAModalComesIsLetGoAsCanceled) {
  Box("Card", Vec3(0, 0, 0));
  GameObject* modal = GameObject::Create("Modal");
  Play(At(0.1f, "press", PixelOf(Vec3(0))));
  ASSERT_EQ(g_moments.size(), 1u);
  EXPECT_FALSE(g_moments[0].canceled);
  presses->SetModal(modal);
  engine.Frame(0.02f);
  ASSERT_EQ(g_moments.size(), 2u);
  EXPECT_EQ(g_moments[1].what, "up");
  EXPECT_TRUE(g_moments[1].canceled);
  EXPECT_EQ(presses->pressedObject(), nullptr);
  // Its real release later reaches no one.
  Play("0.05 release\n");
  EXPECT_EQ(g_moments.size(), 2u);
}
