/*
 * Checks that raising a channel reaches exactly the listeners subscribed at that moment, whether
 * they are plain callbacks or components that run operations by name. The callback tests append to
 * a local list, so both the order and the number of calls are compared. The component test goes
 * from channel to listener to named operation and reads what the fake screen recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"
#include "platform/services/EventChannel.h"
#include "platform/services/EventChannelListener.h"
#include "platform/services/Register.h"

namespace {

// A screen that scene data wires to channels.
class FakeScreen : public Behaviour {
  CS_OBJECT(FakeScreen)
 public:
  std::vector<std::string> calls;
  void Show() { calls.push_back("Show"); }
  void Tint(Color c) { calls.push_back("Tint " + std::to_string(c.g)); }
  void Follow(GameObject* g) { calls.push_back("Follow " + (g ? g->name : std::string("none"))); }
};

struct EventChannelTest : ::testing::Test {
  Engine engine;
  void SetUp() override {
    RegisterServicesTypes();
    // The fixture is built anew for each test, so a member flag would be reset; a static one keeps
    // these registrations to one per process.
    static bool once = false;
    if (!once) {
      Operations::Register<FakeScreen>("Show", &FakeScreen::Show);
      Operations::Register<FakeScreen>("Tint", &FakeScreen::Tint);
      Operations::Register<FakeScreen>("Follow", &FakeScreen::Follow);
      once = true;
    }
  }
  OperationCall Call(Object* target, const char* op) {
    OperationCall c;
    c.target = target;
    c.operation = op;
    return c;
  }
};

TEST_F(EventChannelTest, SubscribersHearRaisesUntilTheyLeaveOrDie) {
  auto* channel = engine.CreateAsset<EventChannel>();
  GameObject* owner = GameObject::Create("owner");
  std::vector<std::string> heard;
  ListenerHandle a = channel->Subscribe([&] { heard.push_back("a"); });
  channel->Subscribe([&] { heard.push_back("owned"); }, owner);
  channel->Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "owned"}));

  heard.clear();
  channel->Unsubscribe(a);
  Destroy(owner);
  // The frame runs before the next raise, so what is checked is the state after the owner's
  // destruction has been through a frame.
  engine.Frame(0.02f);
  channel->Raise();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(channel->listenerCount(), 0);
  // The raise that nobody heard counts too.
  EXPECT_EQ(channel->raiseCount(), 2);
}

TEST_F(EventChannelTest, ListenersChangingDuringARaise) {
  auto* channel = engine.CreateAsset<ColorEventChannel>();
  std::vector<std::string> heard;
  ListenerHandle second = 0;
  channel->Subscribe([&](const Color&) {
    heard.push_back("first");
    channel->Unsubscribe(second);  // not called any more, even in this raise
    channel->Subscribe([&](const Color&) { heard.push_back("late"); });
  });
  // The first callback holds this variable by reference, so it sees the handle assigned here, not
  // the initial 0.
  second = channel->Subscribe([&](const Color&) { heard.push_back("second"); });
  channel->Raise(Color(1.f, 0.f, 0.f));
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
  heard.clear();
  // The first callback runs again and adds another "late", which again stays silent during this
  // raise; hence one "late" is heard, not two.
  channel->Raise(Color(1.f, 0.f, 0.f));
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
}

TEST_F(EventChannelTest, ListenerComponentRunsItsResponseWhileEnabled) {
  auto* win = engine.CreateAsset<EventChannel>();
  auto* colors = engine.CreateAsset<ColorEventChannel>();
  auto* objects = engine.CreateAsset<ObjectEventChannel>();
  GameObject* ui = GameObject::Create("WinScreen");
  auto* screen = ui->AddComponent<FakeScreen>();

  // Listeners are set up as the data layer would: fields first, then attached.
  GameObject* wiring = GameObject::Create("wiring");
  // Kept inactive so that channel and response are set before the listeners become enabled.
  wiring->SetActive(false);
  auto* onWin = wiring->AddComponent<EventChannelListener>();
  onWin->channel = win;
  // This call targets the GameObject, the other two the component; both must reach the screen.
  onWin->response.calls = {Call(ui, "Show")};
  auto* onColor = wiring->AddComponent<EventChannelListener>();
  onColor->channel = colors;
  onColor->response.calls = {Call(screen, "Tint")};
  auto* onObject = wiring->AddComponent<EventChannelListener>();
  onObject->channel = objects;
  onObject->response.calls = {Call(screen, "Follow")};
  win->Raise();
  EXPECT_TRUE(screen->calls.empty());  // not enabled yet

  wiring->SetActive(true);
  win->Raise();
  colors->Raise(Color(0.f, 0.5f, 0.f));
  GameObject* villager = GameObject::Create("Villager");
  objects->Raise(villager);
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"Show", "Tint 0.500000", "Follow Villager"}));

  screen->calls.clear();
  onWin->SetEnabled(false);
  win->Raise();
  EXPECT_TRUE(screen->calls.empty());
  // Enabled again first, so that the silence below comes from destruction and not from the
  // disabled state.
  onWin->SetEnabled(true);
  Destroy(wiring);
  engine.Frame(0.02f);
  win->Raise();
  colors->Raise(Color::White());
  EXPECT_TRUE(screen->calls.empty());
  EXPECT_EQ(win->listenerCount() + colors->listenerCount() + objects->listenerCount(), 0);
}

}  // namespace
