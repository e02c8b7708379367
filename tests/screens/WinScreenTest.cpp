// The win screen on a scene: the show of missiles left, the results panel with its
// stars, counts and reward, the progress bar, and the next button that pays the
// reward into the balance once and reloads the scene.
#include <climits>
#include <cmath>

#include "projectiles/Bullet.h"
#include "characters/Villager.h"
#include "flow/GameScene.h"
#include "platform/render/SpriteRenderer.h"
#include "screens/ResultsUI.h"
#include "screens/ScreensFixture.h"
#include "screens/UICoin.h"
#include "screens/UICoinSpawner.h"
#include "screens/UnlockProgressUI.h"
#include "screens/WinScreen.h"
#include "screens/WinScreenStar.h"

namespace screenstest {
namespace {

struct WinScreenTest : ScreensTest {
  struct Screen {
    WinScreen* win = nullptr;
    ResultsUI* results = nullptr;
    GameObject *next = nullptr, *nextTutorial = nullptr, *coinFX = nullptr, *wallet = nullptr;
    TextLabel *saved = nullptr, *accuracy = nullptr, *left = nullptr, *coinsText = nullptr;
    WinScreenStar* stars[3] = {};
    UnlockProgressUI* bar = nullptr;
    UICoinSpawner* spawner = nullptr;
  } s;

  // The level's counters when it was won.
  void Counters(int spawned, int killed, int fired, int missed, float left) {
    Villager::VillagersSpawned = spawned;
    Villager::VillagersKilled = killed;
    Bullet::ShotsFired = fired;
    Bullet::ShotsMissed = missed;
    bullets->value = left;
  }

  // The authored screen's shape, hidden until the win shows it.
  void BuildScreen(bool withBar = true) {
    GameObject::Create("UICamera")->tag = "UICamera";
    GameObject* root = Child(nullptr, "WinScreen", false);
    s.win = root->AddComponent<WinScreen>();
    s.next = Child(root, "Next");
    s.nextTutorial = Child(root, "NextTutorial");
    GameObject* panel = Child(root, "Results", false);
    s.results = panel->AddComponent<ResultsUI>();
    s.results->playerBullets = bullets;
    s.saved = Label(panel, "Saved");
    s.accuracy = Label(panel, "Accuracy");
    s.left = Label(panel, "Left");
    GameObject* counter = Child(panel, "Counter", false);
    s.coinsText = Label(counter, "Coins");
    s.coinFX = Child(panel, "CoinFX", false);
    for (int k = 0; k < 3; ++k) {
      GameObject* slot = Child(panel, "Star" + std::to_string(k));
      s.stars[k] = slot->AddComponent<WinScreenStar>();
      s.stars[k]->text = Label(slot, "Caption", false);
      s.stars[k]->text->SetText("authored");
      s.stars[k]->filled = Child(slot, "Filled", false);
      s.results->winScreenStars.push_back(s.stars[k]);
    }
    s.wallet = Child(nullptr, "Wallet");
    s.wallet->transform()->SetPosition({2.f, 5.f, 0.f});
    GameObject* coin = GameObject::CreatePrototype("Coin");
    coin->AddComponent<SpriteRenderer>();
    s.spawner = Child(panel, "Spawner")->AddComponent<UICoinSpawner>();
    s.spawner->coinPrefab = coin->AddComponent<UICoin>();
    s.spawner->target = s.wallet->transform();
    s.spawner->radius = 1.f;
    s.results->coinFX = s.coinFX;
    s.results->coinsText = s.coinsText;
    s.results->villagersSavedText = s.saved;
    s.results->accuracyText = s.accuracy;
    s.results->shotsLeftText = s.left;
    s.win->results = s.results;
    s.win->nextButton = s.next;
    s.win->nextButtonTutorial = s.nextTutorial;
    if (withBar) {
      GameObject* bar = Child(root, "Unlock", false);
      s.bar = bar->AddComponent<UnlockProgressUI>();
      s.bar->progressMask = Child(bar, "Mask")->transform();
      s.bar->percentageText = Label(bar, "Percent");
      s.win->unlockProgress = s.bar;
    }
    GameObject* icon = GameObject::CreatePrototype("MissileIcon");
    GameObject::CreatePrototype("Sprite", icon->transform())->AddComponent<SpriteRenderer>();
    s.win->missilePrefab = icon;
    s.win->missilePoofPrefab = GameObject::CreatePrototype("Poof");
    s.win->missileAnimationStartTarget = Child(root, "Launcher")->transform();
  }

  // Wins the level `wonIndex`: the progress moves on and the screen is shown.
  void Win(int wonIndex, bool withBar = true) {
    build = [this, withBar] { BuildScreen(withBar); };
    Load(wonIndex + 1);
    s.win->gameObject()->SetActive(true);
  }

  int Icons() const { return int(FindObjectsOfType<SpriteRenderer>(true).size()) - Coins(); }
  static int Coins() { return int(FindObjectsOfType<UICoin>(true).size()); }
};

TEST_F(WinScreenTest, RewardsOfTheWorkedExamples) {
  struct Case {
    const char* what;
    int spawned, killed, fired, missed;
    float left;
    int stars, coins, flying;
    float wait;
    const char *slot1, *savedLine, *accuracyLine, *leftLine;
  };
  const Case cases[] = {
      {"perfect", 12, 0, 6, 0, 4.f, 3, 465, 93, 1.64f, "10+ VILLAGERS SAVED", "x12 SAVED", "100% ACCURACY",
       "x4 SHOTS LEFT"},
      {"accuracy star in the second slot", 5, 0, 7, 1, 0.f, 2, 260, 52, 1.64f, "80%+ ACCURACY", "x5 SAVED",
       "85% ACCURACY", "x0 SHOTS LEFT"},
      {"no shot fired", 3, 1, 0, 0, 2.f, 1, 10 + 0 + 75 + 40, 25, 1.f + 0.0032f * 125.f, "authored", "x2 SAVED",
       "0% ACCURACY", "x2 SHOTS LEFT"},
      {"a big reward still flies 150", 40, 0, 10, 0, 30.f, 3, 200 + 100 + 225 + 600, 150, 1.64f,
       "10+ VILLAGERS SAVED", "x40 SAVED", "100% ACCURACY", "x30 SHOTS LEFT"},
      {"exactly 80 %, 4 hits of 5, earns the star", 6, 0, 5, 1, 0.f, 2, 30 + 80 + 150, 52, 1.64f, "80%+ ACCURACY",
       "x6 SAVED", "80% ACCURACY", "x0 SHOTS LEFT"},
      {"just under 80 % does not", 6, 0, 6, 2, 0.f, 1, 30 + 66 + 75, 34, 1.f + 0.0032f * 171.f, "authored",
       "x6 SAVED", "66% ACCURACY", "x0 SHOTS LEFT"},
      {"a level without villagers has no saved line", 0, 0, 2, 0, 1.f, 2, 100 + 150 + 20, 54, 1.64f,
       "80%+ ACCURACY", "x0 SAVED", "100% ACCURACY", "x1 SHOTS LEFT"},
  };
  build = [this] { BuildScreen(); };
  Load(4);
  s.win->gameObject()->SetActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Counters(c.spawned, c.killed, c.fired, c.missed, c.left);
    for (WinScreenStar* star : s.stars) star->SetText("authored");
    s.results->gameObject()->SetActive(true);
    EXPECT_EQ(s.results->results().stars, c.stars);
    EXPECT_EQ(s.results->coins, c.coins);
    EXPECT_EQ(ResultsUI::CoinsToFly(c.coins), c.flying);
    EXPECT_NEAR(ResultsUI::ClaimWait(c.coins), c.wait, 1e-4f);
    EXPECT_EQ(s.stars[0]->text->text, "LEVEL PASSED");
    EXPECT_EQ(s.stars[1]->text->text, c.slot1);
    EXPECT_EQ(s.saved->text, c.savedLine);
    EXPECT_EQ(s.saved->gameObject()->activeSelf(), c.spawned > 0);
    EXPECT_EQ(s.accuracy->text, c.accuracyLine);
    EXPECT_EQ(s.left->text, c.leftLine);
    s.results->gameObject()->SetActive(false);
  }
}

struct WinScreenLevelTest : WinScreenTest {
  void SetUp() override {
    WinScreenTest::SetUp();
    coins->value = 40;
  }
  // A game scene (without a level: only its restart is used), whose start-up resets
  // the level's counters; then the counters of the perfect level, 465 coins.
  void WithGameScene() {
    const std::vector<GameConfig::Entry> levels = config->levels;
    config->levels.clear();
    GameObject::Create("GameScene")->AddComponent<GameScene>();
    config->levels = levels;
    engine->Frame(kDt);
    Counters(12, 0, 6, 0, 4.f);
  }
};

// The reward is summed in 64 bits and held to an int: the unlimited budget of the
// tutorials (9,999,999) still pays its count, and a budget far past any level's stops
// at the largest int instead of wrapping to a negative reward.
TEST(WinScreenReward, LargeCountsDoNotWrapTheReward) {
  struct Case {
    float left;
    int coins;
  } cases[] = {{9999999.f, 60 + 100 + 225 + 199999980}, {1e9f, INT_MAX}, {3e38f, INT_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    EXPECT_EQ(LevelResults::Compute(12, 0, 6, 0, c.left).coins, c.coins);
  }
}

TEST_F(WinScreenLevelTest, TheShowThenNextPaysOnceAndReloads) {
  bullets->value = 4.f;
  Win(3);
  WithGameScene();
  EXPECT_FALSE(s.next->activeSelf());
  EXPECT_FALSE(s.nextTutorial->activeSelf());
  EXPECT_FALSE(s.results->gameObject()->activeSelf());
  EXPECT_EQ(Icons(), 4);  // one per missile left, hidden until each flies
  // Results at 1.25 + 0.15 x 4 s; the bar (level 4 of a list whose first sniper is 7)
  // makes the button wait 1.65 + 0.25 x 4 s.
  Step(1.8f);
  EXPECT_FALSE(s.results->gameObject()->activeSelf());
  Step(0.1f);
  EXPECT_TRUE(s.results->gameObject()->activeSelf());
  EXPECT_FALSE(s.stars[2]->filled->activeSelf());
  Step(0.8f);  // 2.7 s
  EXPECT_TRUE(s.next->activeSelf());
  EXPECT_FALSE(s.stars[2]->filled->activeSelf());
  Step(0.2f);  // star k lights 0.4 + 0.3 k s after the panel opens
  EXPECT_TRUE(s.stars[2]->filled->activeSelf());
  Step(1.f);  // the coin counter opens 1.8 s after the panel and counts up
  ASSERT_TRUE(s.coinsText->gameObject()->activeInHierarchy());
  const int shown = std::stoi(s.coinsText->text);
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 465);
  EXPECT_FALSE(s.coinFX->activeSelf());
  Step(2.f);
  EXPECT_EQ(s.coinsText->text, "465");
  EXPECT_TRUE(s.coinFX->activeSelf());
  // The bar, 3 s after the results: (4 - 2) / (6 - 2) = 50 %.
  EXPECT_TRUE(s.bar->gameObject()->activeSelf());
  Step(2.f);
  EXPECT_EQ(s.bar->percentageText->text, "50%");
  EXPECT_NEAR(s.bar->progressMask->localPosition().x, UnlockProgressUI::MaskX(0.5f), 1e-4f);

  // Next, twice: the reward is claimed once.
  const int loads = gameLoads;
  s.win->GoToNextLevel();
  s.win->GoToNextLevel();
  EXPECT_EQ(s.results->ClaimCoins(), 0.1f);  // the panel's own guard
  EXPECT_FALSE(s.next->activeSelf());
  EXPECT_EQ(coins->value, 40);  // the coins land a second later
  Step(0.5f);
  EXPECT_NEAR(Coins(), 10, 1);  // one every 0.05 s, 93 in all
  Step(0.55f);
  EXPECT_EQ(coins->value, 40 + 465);
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins"), 40 + 465);
  // The reload: 1.64 s after the press, then the fade's 0.5 s.
  Step(0.5f);
  EXPECT_EQ(gameLoads, loads);
  Step(0.7f);
  EXPECT_EQ(gameLoads, loads + 1);
  EXPECT_EQ(coins->value, 40 + 465);
}

TEST_F(WinScreenLevelTest, TutorialWinShowsOnlyItsButtonAndPaysNothing) {
  Win(1);
  WithGameScene();
  Step(6.f);
  EXPECT_TRUE(s.nextTutorial->activeSelf());
  EXPECT_FALSE(s.next->activeSelf());
  EXPECT_FALSE(s.results->gameObject()->activeSelf());
  EXPECT_EQ(Icons(), 0);
  const int loads = gameLoads;
  s.win->GoToNextLevel();
  Step(1.f);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(coins->value, 40);
  EXPECT_EQ(gameLoads, loads + 1);  // 0.25 s, then the fade
}

TEST_F(WinScreenLevelTest, NoMissilesLeftAndPastTheFirstSniperLevel) {
  Counters(12, 0, 6, 0, 0.f);
  Win(6);  // L = 7 = first sniper + 1: no bar, the short base delay of 0.1 s
  engine->Frame(kDt);
  EXPECT_EQ(Icons(), 0);
  Step(1.15f);
  EXPECT_FALSE(s.results->gameObject()->activeSelf());
  EXPECT_FALSE(s.next->activeSelf());  // not before the results it pays out
  Step(0.15f);
  EXPECT_TRUE(s.results->gameObject()->activeSelf());
  EXPECT_TRUE(s.next->activeSelf());
  // Pressed at once, the reward is paid.
  s.win->GoToNextLevel();
  Step(1.1f);
  EXPECT_EQ(coins->value, 40 + s.results->coins);
  Step(4.f);
  EXPECT_FALSE(s.bar->gameObject()->activeSelf());
}

TEST_F(WinScreenLevelTest, IconsAreBoundedAndTakeTheDefaultColoursWithoutALevel) {
  // The bound first, on its own: without it the show below would make 100,000 icons
  // and run for minutes instead of failing.
  const std::pair<float, int> bounds[] = {{0.f, 0}, {-2.f, 0}, {3.f, 3}, {3.5f, 4}, {25.f, 25}, {26.f, 25},
                                          {100000.f, WinScreen::kMaxIcons}, {9999999.f, WinScreen::kMaxIcons}};
  for (auto [left, icons] : bounds) ASSERT_EQ(WinScreen::IconsFor(left), icons) << left;
  Counters(0, 0, 1, 0, 100000.f);  // an unlimited budget on a later level
  Win(4, false);
  engine->Frame(kDt);
  EXPECT_EQ(Icons(), WinScreen::kMaxIcons);
  const Color defaults[] = {{1.f, 0.f, 0.f, 1.f}, {0.f, 0.f, 1.f, 1.f}, {0.f, 1.f, 0.f, 1.f},
                            {1.f, 0.92156863f, 0.015686275f, 1.f}};
  for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>(true)) {
    bool known = false;
    for (const Color& c : defaults) known = known || r->color == c;
    EXPECT_TRUE(known);
  }
  // The reward still counts every missile; the show and the waits follow the icons.
  Step(1.25f + 0.15f * float(WinScreen::kMaxIcons) + 0.1f);
  EXPECT_TRUE(s.results->gameObject()->activeSelf());
  EXPECT_EQ(s.results->coins, 100 + 75 * 2 + 20 * 100000);
  // Every icon has flown and burst by the end of the show.
  Step(1.f);
  int visible = 0;
  for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>()) visible += r->gameObject()->activeInHierarchy();
  EXPECT_EQ(visible, 0);
}


// The win keeps the reward with the progress: a game quit on the win screen before
// NEXT (or before the results even opened) pays it at the next start, once.
TEST_F(WinScreenLevelTest, QuittingBeforeNextKeepsTheRewardForTheNextStartOnce) {
  struct Case {
    const char* what;
    float onScreen;  // seconds on the win screen before the quit
  } cases[] = {{"quit at once", 0.1f}, {"quit with the results open", 4.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build = [this] {
      BuildScreen();
      GameObject::Create("GameScene")->AddComponent<GameScene>()->playerBullets = bullets;
    };
    Load(3);
    coins->value = 40;
    gm()->Save();
    Counters(12, 0, 6, 0, 4.f);  // 465 coins
    FindObjectOfType<GameScene>()->DoWin();
    s.win->gameObject()->SetActive(true);
    EXPECT_EQ(gm()->LevelIndex, 4);
    EXPECT_EQ(PrefsStore::GetInt("PendingReward"), 465) << "kept with the level index";
    Step(c.onScreen);
    Restart();  // quit and start again
    EXPECT_EQ(gm()->LevelIndex, 4);
    EXPECT_EQ(coins->value, 40 + 465);
    EXPECT_EQ(PrefsStore::GetInt("PlayerCoins"), 40 + 465);
    EXPECT_FALSE(PrefsStore::HasKey("PendingReward"));
    Restart();
    EXPECT_EQ(coins->value, 40 + 465) << "paid twice";
    Restart();  // the next case starts from a fresh save
    PrefsStore::DeleteAll();
    gm()->Load();
    build = nullptr;
  }
}

TEST_F(WinScreenLevelTest, NextPaysTheKeptRewardOnceAndNothingIsLeftForTheNextStart) {
  build = [this] {
    BuildScreen();
    GameObject::Create("GameScene")->AddComponent<GameScene>()->playerBullets = bullets;
  };
  Load(3);
  Counters(12, 0, 6, 0, 4.f);
  FindObjectOfType<GameScene>()->DoWin();
  s.win->gameObject()->SetActive(true);
  Step(4.f);  // the results are open; a missile counted after the win changes nothing
  EXPECT_EQ(s.results->coins, 465);
  s.win->GoToNextLevel();
  Step(1.1f);
  EXPECT_EQ(coins->value, 40 + 465);
  EXPECT_FALSE(PrefsStore::HasKey("PendingReward"));
  Restart();
  EXPECT_EQ(coins->value, 40 + 465);
}

TEST_F(WinScreenLevelTest, AResultCountedAfterTheWinChangesNothing) {
  build = [this] {
    BuildScreen();
    GameObject::Create("GameScene")->AddComponent<GameScene>()->playerBullets = bullets;
  };
  Load(3);
  Counters(12, 0, 6, 0, 4.f);
  FindObjectOfType<GameScene>()->DoWin();
  Bullet::ShotsMissed = 3;  // a missile still flying at the win misses
  s.win->gameObject()->SetActive(true);
  Step(4.f);
  EXPECT_EQ(s.results->coins, 465);
  EXPECT_EQ(s.accuracy->text, "100% ACCURACY");
  EXPECT_EQ(gm()->pendingReward(), 465);
}

}  // namespace
}  // namespace screenstest
