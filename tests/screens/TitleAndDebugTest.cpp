// The title's hints by level, the level label and play overlay, the debug markers,
// the secret three-tap control, and the debug screen's operations.
#include "common/ActiveSwitch.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/StatsOverlay.h"
#include "screens/DebugScreen.h"
#include "screens/LevelDebugObject.h"
#include "screens/LevelTextUI.h"
#include "screens/PlayScreenUI.h"
#include "screens/ScreensFixture.h"
#include "screens/SecretButton.h"
#include "screens/TitleScreen.h"

namespace screenstest {
namespace {

// Puts the title, the play overlay, the level label and a debug marker into the scene. Each Load()
// builds them again for its level index and renews the pointers.
struct TitleTest : ScreensTest {
  TitleScreen* title = nullptr;
  PlayScreenUI* play = nullptr;
  TextLabel* levelLabel = nullptr;
  MeshRenderer* marker = nullptr;

  void SetUp() override {
    build = [this] {
      GameObject* root = Child(nullptr, "Title");
      title = root->AddComponent<TitleScreen>();
      title->tapToStart = Child(root, "TapToStart");
      title->dragToAim = Child(root, "DragToAim");
      title->upgrades = Child(root, "Upgrades", false);
      // Inactive until `tutorialText` is set, so the overlay does not come up with that field
      // empty.
      GameObject* overlay = Child(nullptr, "Play", false);
      play = overlay->AddComponent<PlayScreenUI>();
      play->tutorialText = Child(overlay, "Tutorial");
      overlay->SetActive(true);
      levelLabel = Label(nullptr, "Level");
      levelLabel->gameObject()->AddComponent<LevelTextUI>();
      GameObject* debugMarker = Child(nullptr, "Marker");
      debugMarker->AddComponent<LevelDebugObject>();
      marker = Child(debugMarker, "Mesh")->AddComponent<MeshRenderer>();
    };
    ScreensTest::SetUp();
  }
};

TEST_F(TitleTest, HintsUpgradesAndLabelsByLevelIndex) {
  struct Case {
    int index;
    bool drag, tap, upgrades, tutorialText;
    const char* label;
  };
  // The aim hint and tutorial text belong to indices 0 and 1, the tap hint starts at 2 and the
  // upgrades at 3. Labels count from one, so index 40 reads "LEVEL 41", although the fixture's
  // list holds just eight levels.
  const Case cases[] = {
      {0, true, false, false, true, "LEVEL 1"},   {1, true, false, false, true, "LEVEL 2"},
      {2, false, true, false, false, "LEVEL 3"},  {3, false, true, true, false, "LEVEL 4"},
      {40, false, true, true, false, "LEVEL 41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Load(c.index);
    EXPECT_EQ(title->dragToAim->activeSelf(), c.drag);
    EXPECT_EQ(title->tapToStart->activeSelf(), c.tap);
    EXPECT_EQ(title->upgrades->activeSelf(), c.upgrades);
    EXPECT_EQ(play->tutorialText->activeSelf(), c.tutorialText);
    EXPECT_EQ(levelLabel->text, c.label);
    EXPECT_FALSE(marker->enabled());  // debug markers are never drawn in play
  }
}

// Wires a secret button to an object that its event makes visible. The objects are made after the
// base setup and not in `build`, so loading the scene again would not bring them back.
struct SecretTest : ScreensTest {
  SecretButton* secret = nullptr;
  GameObject* opened = nullptr;  // what the event shows
  void SetUp() override {
    ScreensTest::SetUp();
    secret = Child(nullptr, "Secret")->AddComponent<SecretButton>();
    opened = Child(nullptr, "Opened", false);
    OperationCall call;
    // The event finds its operation by name on this target, so "Show" has to match an operation of
    // ActiveSwitch.
    call.target = opened->AddComponent<ActiveSwitch>();
    call.operation = "Show";
    secret->OnClickEvent.calls.push_back(call);
    engine->Frame(kDt);
  }
};

// The second is measured from the tap before, not from the first one: with gaps of 0.9 s the third
// tap comes 1.8 s after the first and still opens. With 1.1 s the count lapses between taps and
// does not reach three.
TEST_F(SecretTest, ThreeTapsEachWithinASecondOpenIt) {
  struct Case {
    float gap;
    bool opens;
  };
  for (const Case c : {Case{0.9f, true}, Case{1.1f, false}, Case{0.2f, true}}) {
    SCOPED_TRACE(c.gap);
    // Longer than the one-second window, so taps of the previous case are forgotten, as the
    // assertion below confirms.
    Step(1.5f);  // a fresh window
    ASSERT_EQ(secret->clickCount(), 0);
    secret->OnClick();
    Step(c.gap);
    secret->OnClick();
    EXPECT_FALSE(opened->activeSelf());  // two taps are not enough
    Step(c.gap);
    secret->OnClick();
    EXPECT_EQ(opened->activeSelf(), c.opens);
    // Hidden again, so the next case starts from a closed state.
    opened->SetActive(false);
  }
  // A fourth tap inside the window opens it again.
  secret->OnClick();
  // No time has passed since the 0.2 s case, whose taps still count: opening does not clear the
  // count, so one more tap is enough.
  EXPECT_TRUE(opened->activeSelf());
}

// Builds a debug screen and adds a statistics overlay to the running engine. Restart() creates an
// engine without that overlay, so `stats` must not be used after it.
struct DebugTest : ScreensTest {
  DebugScreen* screen = nullptr;
  StatsOverlay* stats = nullptr;
  void SetUp() override {
    build = [this] {
      GameObject* root = Child(nullptr, "Debug");
      screen = root->AddComponent<DebugScreen>();
      screen->titleText = Label(root, "Title");
      screen->versionText = Label(root, "Version");
      screen->levelValueText = Label(root, "Level");
      screen->prevLevelButton_idle = Child(root, "PrevIdle");
      screen->prevLevelButton_unavailable = Child(root, "PrevUnavailable");
      screen->nextLevelButton_idle = Child(root, "NextIdle");
      screen->nextLevelButton_unavailable = Child(root, "NextUnavailable");
      screen->debugModeCheck = Child(root, "Check");
      // Hidden at first, so the reset test can see the confirmation appear.
      screen->resetSaveTextConfirm = Child(root, "Confirm", false);
    };
    ScreensTest::SetUp();
    stats = engine->AddSystem<StatsOverlay>();
  }
  // Reads the text on the screen, which is one more than the level index. Inside these tests the
  // name hides the Level type.
  std::string Level() const { return screen->levelValueText->text; }
};

TEST_F(DebugTest, LevelChoiceStaysWithinItsRange) {
  EXPECT_EQ(screen->titleText->text, "Chromashot");
  EXPECT_FALSE(screen->versionText->text.empty());
  EXPECT_EQ(Level(), "1");
  EXPECT_TRUE(screen->prevLevelButton_unavailable->activeSelf());
  EXPECT_FALSE(screen->prevLevelButton_idle->activeSelf());
  // At index 0 the step back is refused, so the index does not go negative.
  screen->OnPreviousLevelClick();
  EXPECT_EQ(gm()->LevelIndex, 0);
  screen->OnNextLevelClick();
  EXPECT_EQ(Level(), "2");
  EXPECT_FALSE(screen->prevLevelButton_unavailable->activeSelf());
  EXPECT_TRUE(screen->prevLevelButton_idle->activeSelf());

  // Set behind the screen's back, so its text is out of date until the next click. That click goes
  // from 999 to 1000, shown as "1001", and the one after it changes nothing: 1000 is the highest
  // index.
  gm()->LevelIndex = 999;
  screen->OnNextLevelClick();
  EXPECT_EQ(Level(), "1001");
  EXPECT_TRUE(screen->nextLevelButton_unavailable->activeSelf());
  EXPECT_FALSE(screen->nextLevelButton_idle->activeSelf());
  screen->OnNextLevelClick();
  EXPECT_EQ(gm()->LevelIndex, 1000);
}

TEST_F(DebugTest, AddedCoinsAreStoredAndSurviveARestart) {
  // Written straight to the balance without saving. The click adds 500 and stores the total, 530.
  coins->value = 30;
  screen->OnAddCoinsClick();
  EXPECT_EQ(coins->value, 530);
  Restart();
  // `coins` now points to the new run's asset, so this amount was read back from the save
  // directory.
  EXPECT_EQ(coins->value, 530);
}

TEST_F(DebugTest, DebugModeAndResetSwitchTheStatisticsOverlay) {
  EXPECT_FALSE(screen->debugModeCheck->activeSelf());
  screen->OnToggleDebugMode();
  EXPECT_TRUE(gm()->DebugMode);
  EXPECT_TRUE(stats->visible());
  EXPECT_TRUE(screen->debugModeCheck->activeSelf());
  screen->OnToggleDebugMode();
  EXPECT_FALSE(stats->visible());
  // The third toggle leaves debug mode on, so the reset below has something to switch off.
  screen->OnToggleDebugMode();

  gm()->LevelIndex = 12;
  coins->value = 900;
  // The three stats are all above 1, so finding Stability at 1 afterwards shows that the reset
  // reached the weapon.
  gm()->CurrentWeapon = {"01", 3, 2, 4};
  // Puts entries into the store; without them the final check for an empty store would prove
  // little.
  gm()->Save();
  // The reset has to clear both sides: the live level, coins, weapon and debug mode, and the
  // stored prefs.
  screen->OnResetSaveClicked();
  EXPECT_FALSE(gm()->DebugMode);
  EXPECT_FALSE(stats->visible());  // off with debug mode
  EXPECT_FALSE(screen->debugModeCheck->activeSelf());
  EXPECT_TRUE(screen->resetSaveTextConfirm->activeSelf());
  EXPECT_EQ(Level(), "1");
  EXPECT_EQ(coins->value, 0);
  EXPECT_EQ(gm()->CurrentWeapon.Stability, 1);
  EXPECT_TRUE(PrefsStore::All().empty());
}

TEST_F(DebugTest, PlayLoadsTheGameScene) {
  // Setup has already loaded the scene once, so the test compares with this count instead of a
  // fixed number.
  const int loads = gameLoads;
  gm()->LevelIndex = 5;
  screen->Play();
  // One frame is played before counting, so a load that waits for the frame also counts.
  engine->Frame(kDt);
  EXPECT_EQ(gameLoads, loads + 1);
  // The loader creates a game manager again, yet the chosen index has to come through the load.
  EXPECT_EQ(gm()->LevelIndex, 5);
}

}  // namespace
}  // namespace screenstest
