// The fail screen: the one message that says why the level was lost, and the refill
// that sells missiles only to a level lost for want of them.
#include "characters/Villager.h"
#include "flow/Player.h"
#include "screens/PriceColor.h"
#include "screens/FailScreen.h"
#include "screens/RefillMissilesButton.h"
#include "screens/ScreensFixture.h"
#include "ui/ClickableWithFeedback.h"

namespace screenstest {
namespace {

// Each test loses a level on purpose and checks what the fail screen then shows and sells. The
// build lambda wires a hidden screen with a restart button, one group per cause and a refill
// button, all sharing the fixture's coins and bullets. Lose() writes the static level counters
// first and only then activates the screen, so the cause is judged from finished numbers. A refill
// pays out after a delay, so the tests step time before reading the balance.
struct FailScreenTest : ScreensTest {
  FailScreen* screen = nullptr;
  ClickableWithFeedback* refill = nullptr;
  RefillMissilesButton* labels = nullptr;
  GameObject* groups[3] = {};  // player dead, villagers lost, out of missiles

  void SetUp() override {
    build = [this] {
      GameObject* root = Child(nullptr, "Fail", false);
      screen = root->AddComponent<FailScreen>();
      screen->playerBullets = bullets;
      screen->restartButton = Child(root, "Restart", false);
      const char* names[] = {"PlayerDead", "VillagersLost", "OutOfMissiles"};
      for (int i = 0; i < 3; ++i) groups[i] = Child(root, names[i]);
      screen->playerDeadContainer = groups[0];
      screen->outOfVillagersContainer = groups[1];
      screen->outOfMissilesContainer = groups[2];
      GameObject* button = Child(root, "Refill");
      refill = button->AddComponent<ClickableWithFeedback>();
      refill->_idle = Child(button, "Idle");
      refill->_unavailable = Child(button, "Unavailable");
      labels = button->AddComponent<RefillMissilesButton>();
      labels->amountTexts.push_back(Label(button, "Amount"));
      labels->priceTexts.push_back(Label(button, "Price"));
      screen->refillBulletsButton = refill;
    };
    // The base set-up runs last because it loads the scene and so calls build. The lambda captures
    // this, so bullets is read at load time, when the fixture has created it.
    ScreensTest::SetUp();
  }
  void Lose(bool killed, int spawned, int villagersKilled) {
    Player::KilledByEnemy = killed;
    Villager::VillagersSpawned = spawned;
    Villager::VillagersKilled = villagersKilled;
    screen->gameObject()->SetActive(true);
    engine->Frame(kDt);
  }
  void TearDown() override {
    // The flag is static and would otherwise carry a killed player into the next test.
    Player::KilledByEnemy = false;
    ScreensTest::TearDown();
  }
};

TEST_F(FailScreenTest, ExactlyOneCauseIsShown) {
  struct Case {
    const char* what;
    bool killed;
    int spawned, villagersKilled;
    FailCause cause;
  };
  // Being killed outranks the villager count: with 6 of 6 lost, the killed player is still the
  // cause. Zero spawned and zero killed are equal too, yet that counts as out of missiles, not as
  // villagers lost.
  const Case cases[] = {
      {"killed while villagers remain", true, 6, 2, FailCause::PlayerKilled},
      {"killed as the last villager died", true, 6, 6, FailCause::PlayerKilled},
      {"every villager lost", false, 6, 6, FailCause::VillagersLost},
      {"idle with villagers standing", false, 6, 1, FailCause::OutOfMissiles},
      {"idle on a level without villagers", false, 0, 0, FailCause::OutOfMissiles},
  };
  // The price is 50, so the balance never blocks the refill here and only the cause decides.
  coins->value = 100;  // enough for a refill
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lose(c.killed, c.spawned, c.villagersKilled);
    EXPECT_EQ(screen->cause(), c.cause);
    // The index is compared with the enum's number, so the order of groups must match the order of
    // FailCause.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(groups[i]->activeSelf(), i == int(c.cause)) << i;
    EXPECT_TRUE(screen->restartButton->activeSelf());
    // Only missiles can help: the other causes show the refill as unavailable.
    const bool helps = c.cause == FailCause::OutOfMissiles;
    EXPECT_EQ(refill->CanBeClicked(), helps);
    EXPECT_EQ(refill->_unavailable->activeSelf(), !helps);
    // Hidden again so that the next Lose() really activates the screen.
    screen->gameObject()->SetActive(false);
  }
}

TEST_F(FailScreenTest, RefillSellsFiveMissilesForFiftyCoins) {
  bullets->value = 0.f;
  coins->value = 49;
  Lose(false, 0, 0);
  EXPECT_EQ(labels->amountTexts[0]->text, "+5 MISSILES");
  EXPECT_EQ(labels->priceTexts[0]->text, "50");
  EXPECT_EQ(labels->priceTexts[0]->color, UnaffordablePriceColor());  // cannot afford it
  EXPECT_FALSE(refill->CanBeClicked());
  // Called directly, past the disabled button, to show that the screen itself refuses when one
  // coin is missing.
  screen->OnRefillBullets();
  Step(1.5f);
  EXPECT_EQ(coins->value, 49);
  EXPECT_EQ(bullets->value, 0.f);
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  screen->gameObject()->SetActive(false);

  coins->value = 50;
  Lose(false, 0, 0);
  EXPECT_TRUE(refill->CanBeClicked());
  EXPECT_EQ(labels->priceTexts[0]->color, Color::White());
  screen->OnRefillBullets();
  screen->OnRefillBullets();  // a second press while the first is under way buys nothing more
  // The purchase lands between 0.9 s and 1.1 s after the press. Until then the balance stays at
  // 50, so a second press that was accepted would show later as 10 missiles or a negative balance.
  Step(0.9f);
  EXPECT_EQ(coins->value, 50);
  Step(0.2f);
  EXPECT_EQ(coins->value, 0);
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins"), 0);
  EXPECT_EQ(bullets->value, 5.f);
  EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(FailScreenTest, TheRefillButtonFollowsTheBalanceWhileTheScreenIsUp) {
  coins->value = 20;
  Lose(false, 0, 0);
  EXPECT_FALSE(refill->CanBeClicked());
  EXPECT_TRUE(refill->_unavailable->activeSelf());
  // Coins arrive while the screen is up (a coin prop, the debug screen's +500).
  for (auto [balance, usable] : {std::pair{60, true}, {49, false}, {50, true}}) {
    // The balance is written without reopening the screen, and one frame must be enough for the
    // button to follow. The steps cross the price of 50 in both directions and end exactly on it,
    // which leaves just enough for the purchase below.
    coins->value = balance;
    engine->Frame(kDt);
    EXPECT_EQ(refill->CanBeClicked(), usable) << balance;
    EXPECT_EQ(refill->_unavailable->activeSelf(), !usable) << balance;
    EXPECT_EQ(labels->priceTexts[0]->color, usable ? Color::White() : UnaffordablePriceColor()) << balance;
  }
  screen->OnRefillBullets();
  Step(1.1f);
  EXPECT_EQ(coins->value, 0);
  EXPECT_EQ(bullets->value, 5.f);
}

}  // namespace
}  // namespace screenstest
