// Buttons of the 3D interface: presses through the real input queue and the
// interface camera's ray into the Bullet world, click lists wired in scene data to
// named operations.
#include <gtest/gtest.h>

#include "platform/core/Operations.h"
#include "ui/Clickable.h"
#include "ui/ClickableWithFeedback.h"
#include "ui/UiFixture.h"

namespace uitest {
namespace {

// Notes every call it gets, with the name it was called with.
class ClickLog : public Behaviour {
  CS_OBJECT(ClickLog)
 public:
  // Kept in call order, so comparing the whole vector catches a missing, repeated or misplaced
  // call as well as a wrong name.
  std::vector<std::string> calls;
  void Note(std::string what) { calls.push_back(what); }
};

// Each OnClick targets Log with its own string, so the log tells which object was clicked. The
// interface objects sit around y = 500, in view of a camera that draws only the UI layer. Behind
// sits around y = 0 for the world camera, and its 30 x 30 box spans x from -13 to 17 and y from
// -15 to 15.
const char* kButtonsScene = R"({"objects": [
  {"name": "UICamera", "tag": "UICamera", "layer": "UI", "transform": {"position": [0, 500, 0]},
   "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 6.4, "nearClipPlane": 0.1,
     "farClipPlane": 50, "depth": 1, "clearFlags": "Nothing", "cullingMask": ["UI"]}}]},
  {"name": "World", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"cullingMask": ["Default"]}}]},
  {"name": "Log", "components": [{"type": "ClickLog"}]},
  {"name": "Instant", "layer": "UI", "transform": {"position": [-2, 500, 10]},
   "components": [{"type": "BoxCollider"}, {"type": "Clickable", "fields": {"OnClick": {"calls": [
     {"target": {"ref": "Log"}, "operation": "Note", "argument": "string", "string": "instant"}]}}}]},
  {"name": "Button", "layer": "UI", "transform": {"position": [2, 500, 10]},
   "components": [{"type": "BoxCollider"}, {"type": "ClickableWithFeedback", "fields": {
     "_idle": {"ref": "Button/Idle"}, "_mouseDown": {"ref": "Button/Down"},
     "_unavailable": {"ref": "Button/Unavailable"}, "_clicked": {"ref": "Button/Clicked"},
     "OnClick": {"calls": [{"target": {"ref": "Log"}, "operation": "Note", "argument": "string", "string": "button"}]}}}],
   "children": [{"name": "Idle"}, {"name": "Down"}, {"name": "Unavailable"}, {"name": "Clicked"}]},
  {"name": "Bare", "layer": "UI", "transform": {"position": [0, 503, 10]},
   "components": [{"type": "BoxCollider"}, {"type": "ClickableWithFeedback", "fields": {"OnClick": {"calls": [
     {"target": {"ref": "Log"}, "operation": "Note", "argument": "string", "string": "bare"}]}}}]},
  {"name": "Behind", "transform": {"position": [2, 0, 10]},
   "components": [{"type": "BoxCollider", "fields": {"size": [30, 30, 1]}}, {"type": "Clickable", "fields": {"OnClick": {"calls": [
     {"target": {"ref": "Log"}, "operation": "Note", "argument": "string", "string": "world"}]}}}]}
]})";

// GoogleTest builds a new fixture for each test, so the engine, the scene and the log start fresh
// and no clicks carry over.
struct ButtonTest : ::testing::Test, UiScene {
  ClickLog* log = nullptr;
  ClickableWithFeedback* button = nullptr;
  Vec2 onButton, offButton, onInstant, onBare;

  void SetUp() override {
    // Has to come before the scene loads, because the scene names ClickLog as a component type.
    TypeRegistry::RegisterComponent<ClickLog>();
    // SetUp runs before each test, while this static lasts for the whole process, so the operation
    // is registered a single time.
    static bool once = false;
    if (!once) Operations::Register<ClickLog>("Note", &ClickLog::Note);
    once = true;
    // The fixture's reader matches this key against the end of the requested path, and falls back
    // to the assets on disk for names not in the map.
    files["scenes/Buttons.json"] = kButtonsScene;
    // A fatal failure here leaves SetUp and skips the test body, so the lookups below never run on
    // a scene that failed to load.
    ASSERT_TRUE(engine.LoadSceneNow("Buttons"));
    Frame();
    log = GameObject::Find("Log")->GetComponent<ClickLog>();
    button = GameObject::Find("Button")->GetComponent<ClickableWithFeedback>();
    // Must be set before the PixelOf calls, which project through this camera.
    uiCamera = GameObject::Find("UICamera")->GetComponent<Camera>();
    // 1280 pixels over 2 * 6.4 units gives 100 pixels per unit, so x = 2 lands 200 pixels right of
    // the centre, at 560.
    onButton = PixelOf({2.f, 500.f, 10.f});
    offButton = PixelOf({2.f, 497.f, 10.f});
    onInstant = PixelOf({-2.f, 500.f, 10.f});
    onBare = PixelOf({0.f, 503.f, 10.f});
  }
  // Which looks are shown, in the order idle, down, unavailable, clicked.
  std::string Looks() const {
    // Reads each child's own switch, so "0100" means that just Down is on. The children are looked
    // up by name without a null check, so all four must exist under the button.
    std::string s;
    for (const char* look : {"Idle", "Down", "Unavailable", "Clicked"})
      s += button->transform()->Find(look)->gameObject()->activeSelf() ? "1" : "0";
    return s;
  }
};

TEST_F(ButtonTest, AnInstantButtonClicksOnThePressAndTheWorldBehindHearsNothing) {
  Press(onInstant);
  EXPECT_EQ(log->calls, std::vector<std::string>{"instant"});
  Release(onInstant);
  // Still one entry: the release adds no second click.
  EXPECT_EQ(log->calls, std::vector<std::string>{"instant"});
  // Beside the interface, the world camera's press reaches the world.
  Press(offButton);
  Release(offButton);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"instant", "world"}));
}

TEST_F(ButtonTest, PressShowsThePressedLookAndTheReleaseClicksEvenOffTheButton) {
  EXPECT_EQ(Looks(), "1000");
  Press(onButton);
  EXPECT_EQ(button->CurrentState(), ClickableButtonState::MOUSE_DOWN);
  EXPECT_EQ(Looks(), "0100");
  EXPECT_TRUE(log->calls.empty()) << "this button acts on the release";
  MoveTo(offButton);
  Release(offButton);
  // By the end of the release frame the button is back at IDLE; it does not rest in CLICKED.
  EXPECT_EQ(button->CurrentState(), ClickableButtonState::IDLE);
  EXPECT_EQ(Looks(), "1000");
  EXPECT_EQ(log->calls, std::vector<std::string>{"button"}) << "the release belongs to the button the press began on";
}

TEST_F(ButtonTest, AButtonThatCannotBeClickedIgnoresPressesAndReleases) {
  button->SetCurrentState(ClickableButtonState::UNAVAILABLE);
  // The state picks the look, and this separate flag decides whether presses count, so the look
  // set above stays.
  button->SetCanBeClicked(false);
  EXPECT_EQ(Looks(), "0010");
  Press(onButton);
  Release(onButton);
  EXPECT_EQ(Looks(), "0010");
  EXPECT_EQ(button->CurrentState(), ClickableButtonState::UNAVAILABLE);
  EXPECT_TRUE(log->calls.empty());
}

TEST_F(ButtonTest, SwitchedOffBetweenPressAndReleaseFiresNothingAndStaysPressed) {
  Press(onButton);
  button->SetCanBeClicked(false);
  EXPECT_EQ(Looks(), "0100") << "switching it off does not change the state";
  Release(onButton);
  EXPECT_TRUE(log->calls.empty());
  EXPECT_EQ(button->CurrentState(), ClickableButtonState::MOUSE_DOWN);
  // The ignored release left the state at MOUSE_DOWN, so the test sets the next state by hand.
  button->SetCanBeClicked(true);
  button->SetCurrentState(ClickableButtonState::CLICKED);
  EXPECT_EQ(Looks(), "0001");
}

TEST_F(ButtonTest, APressTakenByAScreenThatCameUpIsNoClick) {
  Press(onButton);
  // A screen over everything (the pause screen) comes up while the button is held.
  presses->SetModal(GameObject::Find("Bare"));
  // No input is pushed for this frame; the modal alone makes the button drop its press before the
  // pointer is released.
  Frame();
  EXPECT_EQ(Looks(), "1000");
  EXPECT_EQ(button->CurrentState(), ClickableButtonState::IDLE);
  Release(onButton);
  EXPECT_TRUE(log->calls.empty());
}

// Bare sets none of the four look references, so both the press and the release must cope with
// them unset.
TEST_F(ButtonTest, AButtonWithoutLooksStillClicks) {
  Press(onBare);
  Release(onBare);
  EXPECT_EQ(log->calls, std::vector<std::string>{"bare"});
}

}  // namespace
}  // namespace uitest
