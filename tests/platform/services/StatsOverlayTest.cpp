// The statistics overlay: F3 toggles it, it counts what the real systems hold, and its
// label survives scene loads.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TextLabel.h"
#include "platform/services/StatsOverlay.h"

namespace {
TextLabel* OverlayLabel() {
  for (TextLabel* t : FindObjectsOfType<TextLabel>(true))
    if (t->gameObject()->name == "StatsOverlay") return t;
  return nullptr;
}
}  // namespace

// The label pointer taken in the first half is used again after the scene load and after the
// overlay is switched off, so the steps build on each other and cannot be reordered.
TEST(StatsOverlay, F3TogglesItAndItShowsTheBodiesOfTheWorld) {
  Engine engine{EngineSettings{0, 0.02f}};
  auto* input = engine.AddSystem<InputSystem>();
  engine.AddSystem<PhysicsWorld>();
  auto* overlay = engine.AddSystem<StatsOverlay>();
  engine.RegisterScene("A", [] {
    for (int i = 0; i < 3; ++i) {
      GameObject* go = GameObject::Create("Crate");
      go->transform()->SetPosition(Vec3(float(i) * 3.f, 5.f, 0.f));
      go->AddComponent<BoxCollider>();
      go->AddComponent<Rigidbody>();
    }
  });
  ASSERT_TRUE(engine.LoadSceneNow("A"));
  engine.RunFrames(2, 0.02f);
  EXPECT_FALSE(overlay->visible());
  EXPECT_EQ(OverlayLabel(), nullptr) << "nothing is made while it is off";

  // Pushes the key down and the key up before the next frame runs, so the key is not left held and
  // the second F3 arrives as a new press.
  auto press = [&](Key k) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = k;
    input->Push(e);
    e.type = InputEvent::Type::KeyUp;
    input->Push(e);
  };
  press(Key::F3);
  engine.Frame();
  EXPECT_TRUE(overlay->visible());
  TextLabel* label = OverlayLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->screenSpace);
  EXPECT_NE(label->text.find("bodies 3"), std::string::npos) << label->text;
  // A frame of 0.02 s is 20.0 ms, and 1 / 0.02 gives 50 fps.
  EXPECT_NE(label->text.find("frame 20.0 ms (50 fps)"), std::string::npos) << label->text;
  EXPECT_NE(label->text.find("agents 0"), std::string::npos) << label->text;

  engine.LoadScene("A");
  engine.RunFrames(20, 0.02f);
  // Stops the test here if the label was replaced, because the lines below still read through the
  // old pointer.
  ASSERT_EQ(OverlayLabel(), label) << "the label is kept across scene loads";
  // The reloaded scene makes three new crates; 6 would mean the old ones were still counted.
  EXPECT_NE(label->text.find("bodies 3"), std::string::npos) << label->text;

  press(Key::F3);
  engine.Frame();
  EXPECT_FALSE(overlay->visible());
  EXPECT_FALSE(label->gameObject()->activeSelf());
}
