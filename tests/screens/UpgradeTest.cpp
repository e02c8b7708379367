// The upgrade panel: prices and caps on the buttons, purchases that pay, raise the
// stat, save, report and notify, the checks that refuse what cannot be bought, and
// the buttons pressed with the pointer.
#include "platform/services/PublisherSdk.h"
#include "screens/PriceColor.h"
#include "screens/ScreensFixture.h"
#include "screens/UpgradeButton.h"
#include "screens/UpgradeManager.h"
#include "screens/UpgradePrices.h"

#include <climits>

#include "TempFolder.h"
#include "platform/data/AssetDatabase.h"

namespace screenstest {
namespace {

// Each test opens the upgrade panel with a chosen balance and weapon levels, buys by name or by
// pointer, and checks the coins, stats, labels, events and save. The build lambda makes one
// manager and three buttons, each button's click event calling the manager with that button's stat
// name. Open() stores the balance and stats before it loads the scene, so the new panel starts
// from them. Every load builds new objects, so settings on the manager, such as caps or a price
// table, must come after Open() and be followed by UpdateState().
struct UpgradeTest : ScreensTest {
  UpgradeManager* manager = nullptr;
  UpgradeButton* buttons[3] = {};  // stability, reload speed, bullet speed

  void SetUp() override {
    build = [this] {
      GameObject* panel = Child(nullptr, "Upgrades");
      manager = panel->AddComponent<UpgradeManager>();
      manager->onUpgradeEvent = upgradeBought;
      GameObject* note = GameObject::CreatePrototype("Notification");
      TextLabel* noteLabel = note->AddComponent<TextLabel>();
      // A marker text: if it is still on the notification after a click, the manager recognised no
      // stat and left the label alone.
      noteLabel->text = "AUTHORED";
      manager->upgradeNotificationPrefab = noteLabel;
      const char* names[] = {"stability", "reloadSpeed", "bulletSpeed"};
      for (int i = 0; i < 3; ++i) {
        GameObject* go = Child(panel, names[i]);
        // The buttons stand at x = -2, 0 and 2, so that a press on one does not reach another's
        // collider.
        go->transform()->SetPosition({float(i) * 2.f - 2.f, 0.f, 0.f});
        UpgradeButton* b = go->AddComponent<UpgradeButton>();
        b->levelText = Label(go, "Level");
        GameObject* section = Child(go, "Price");
        b->priceSection = section;
        b->priceText = Label(section, "Value");
        b->maxText = Label(go, "Max");
        b->buttonUpperPart = Child(go, "Cap");
        b->upgradeArrow = Child(go, "Arrow");
        b->notEnoughMoneyPrefab = GameObject::CreatePrototype("NotEnoughMoney");
        OperationCall call;
        call.target = manager;
        // The click is bound by operation name and string argument, so a pointer press ends in the
        // same OnUpgradeClick call that the other tests make directly.
        call.operation = "OnUpgradeClick";
        call.argument = "string";
        call.stringValue = names[i];
        b->OnClickEvent.calls.push_back(call);
        buttons[i] = b;
      }
      manager->stabilityButton = buttons[0];
      manager->reloadSpeedButton = buttons[1];
      manager->bulletSpeedButton = buttons[2];
    };
    ScreensTest::SetUp();
  }
  // The panel of a level with this balance and these stats.
  void Open(int balance, WeaponStats stats = {}) {
    // Coins and stats go in and are saved before the load. The default stats are level 1 in all
    // three, where each upgrade costs 100.
    coins->value = balance;
    gm()->CurrentWeapon = stats;
    gm()->Save();
    Load(3);
  }
  WeaponStats& weapon() { return gm()->CurrentWeapon; }
  int DesignEvents(const std::string& name) const {
    int n = 0;
    // Counts the design events whose first text is the given name. The empty check must come
    // before text[0] is read.
    for (const AnalyticsEvent& e : PublisherSdk::Get().events())
      n += e.event == "TrackDesignEvent" && !e.text.empty() && e.text[0] == name;
    return n;
  }
};

TEST_F(UpgradeTest, PricesLevelsAndCapsOnTheButtons) {
  struct Case {
    int stat, cap;
    int prices[3];  // stability, reload speed, bullet speed
    bool max;
  };
  // The cap, not the level, decides the max state: level 10 is the maximum with cap 10 but still
  // sells with cap 12. At level 11 a balance of 1000 covers stability at 600 but not the speeds at
  // 1050, so one panel shows both colours.
  const Case cases[] = {
      {1, 10, {100, 100, 100}, false}, {2, 10, {150, 200, 200}, false}, {9, 10, {500, 900, 900}, false},
      {10, 10, {550, 1000, 1000}, true}, {10, 12, {550, 1000, 1000}, false}, {11, 12, {600, 1050, 1050}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.stat) + ", cap " + std::to_string(c.cap));
    Open(1000, {"01", c.stat, c.stat, c.stat});
    // Set after Open(), which has just replaced the manager; UpdateState() then brings the buttons
    // in line with the new cap.
    manager->stabilityMaxLevel = manager->reloadSpeedMaxLevel = manager->bulletSpeedMaxLevel = c.cap;
    manager->UpdateState();
    for (int i = 0; i < 3; ++i) {
      UpgradeButton* b = buttons[i];
      EXPECT_EQ(b->PriceValue(), c.prices[i]) << i;
      EXPECT_EQ(b->IsMaxLevel(), c.max);
      EXPECT_EQ(b->levelText->text, "LV. " + std::to_string(c.stat));
      EXPECT_EQ(b->maxText->gameObject()->activeSelf(), c.max);
      EXPECT_EQ(b->priceSection->activeSelf(), !c.max);
      const bool affordable = 1000 >= c.prices[i];
      EXPECT_EQ(b->CanAffordIt(), affordable);
      // Affordable and at the cap are separate: at level 10 of 10 the 1000 coins cover every
      // price, and only the cap hides the arrow.
      EXPECT_EQ(b->upgradeArrow->activeSelf(), affordable && !c.max);
      EXPECT_EQ(b->priceText->color, affordable ? Color::White() : UnaffordablePriceColor());
      if (!c.max) {
        EXPECT_EQ(b->priceText->text, std::to_string(c.prices[i]));
      }
    }
  }
}

// The prices are the shipped data file's: the same table as the game has always had,
// a tuned table shows on the buttons, prices far up the levels stop at the largest
// int, and a table that would pay the player is refused with its file and place.
TEST_F(UpgradeTest, PricesComeFromTheAuthoredTable) {
  AssetDatabase shipped(AssetDatabase::DefaultRoot(), false);
  shipped.SetReportToLog(false);
  const auto* table = shipped.Load<UpgradePrices>("UpgradePrices.json");
  ASSERT_NE(table, nullptr);
  for (int level = 1; level <= 30; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(table->stability.Price(level), 50 * level + 50);
    // The speeds cost 100 per level up to level 10 and 50 per level after it. Both formulas give
    // 1000 at level 10, so the price has no jump: 900, 1000, 1050 for levels 9 to 11.
    const int speed = 100 * level > 1000 ? 50 * level + 500 : 100 * level;
    EXPECT_EQ(table->reloadSpeed.Price(level), speed);
    EXPECT_EQ(table->bulletSpeed.Price(level), speed);
  }
  // The plain product would overflow an int at this level, so the price has to be held at the
  // limit.
  EXPECT_EQ(table->stability.Price(INT_MAX), INT_MAX);
  EXPECT_EQ(table->bulletSpeed.Price(INT_MAX), INT_MAX);

  TempFolder folder("prices", {
      {"Tuned.json", R"({"type": "UpgradePrices", "fields": {"stability": {"perLevel": 10, "base": 5}}})"},
      {"Paying.json", R"({"type": "UpgradePrices", "fields": {"reloadSpeed": {"perLevel": -100}}})"},
  });
  AssetDatabase db(folder.dir.string(), false);
  db.SetReportToLog(false);
  auto* tuned = db.Load<UpgradePrices>("Tuned.json");
  ASSERT_NE(tuned, nullptr);
  Open(1000, {"01", 3, 3, 3});
  // The table is swapped on the manager of the panel just opened; an earlier assignment would be
  // lost with the old panel.
  manager->prices = tuned;
  manager->UpdateState();
  EXPECT_EQ(buttons[0]->PriceValue(), 35);   // 10 x 3 + 5
  EXPECT_EQ(buttons[1]->PriceValue(), 300);  // the field left out keeps the game's price
  EXPECT_EQ(db.Load<UpgradePrices>("Paying.json"), nullptr);
  const std::vector<std::string> problems = db.Check("Paying.json");
  // An assert, because the next check reads problems[0].
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Paying.json: /fields/reloadSpeed/perLevel: expected a whole number from 0 to 1000000, got -100"),
            std::string::npos)
      << problems[0];
}

TEST_F(UpgradeTest, ABalanceExactlyAtThePriceBuysAndEverythingFollows) {
  Open(100);
  EXPECT_EQ(buttons[0]->PriceValue(), 100);  // computed before the first frame's input
  EXPECT_TRUE(buttons[0]->CanAffordIt());
  manager->OnUpgradeClick("stability");
  EXPECT_EQ(coins->value, 0);
  EXPECT_EQ(weapon().Stability, 2);
  EXPECT_EQ(upgradeBought->raiseCount(), 1);
  EXPECT_EQ(DesignEvents("Upgrade:01:Stability"), 1);
  // The event carries the new level, 2, not the price paid, and it is the last one reported.
  EXPECT_EQ(PublisherSdk::Get().events().back().value, 2.f);
  ASSERT_NE(manager->upgradeNotificationInstance(), nullptr);
  EXPECT_EQ(manager->upgradeNotificationInstance()->text, "STABILITY +1");
  EXPECT_EQ(buttons[0]->levelText->text, "LV. 2");
  EXPECT_EQ(buttons[0]->priceText->text, "150");
  EXPECT_FALSE(buttons[0]->CanAffordIt());
  EXPECT_EQ(buttons[0]->priceText->color, UnaffordablePriceColor());
  // Saved at once: the purchase survives quitting the game.
  Restart();
  // Read after a restart on the same save directory, so these values can only come from what the
  // purchase saved.
  EXPECT_EQ(gm()->CurrentWeapon.Stability, 2);
  EXPECT_EQ(coins->value, 0);
  EXPECT_EQ(PrefsStore::GetInt("WeaponStat_01_Stability"), 2);
}

TEST_F(UpgradeTest, TwoQuickPurchasesEachPayTheRecomputedPrice) {
  Open(300);
  manager->OnUpgradeClick("reloadSpeed");
  // No frame runs between the two calls, so the first purchase itself must refresh the price. With
  // a stale price of 100 the second would leave 100 coins instead of 0.
  manager->OnUpgradeClick("reloadSpeed");
  EXPECT_EQ(weapon().ReloadSpeed, 3);
  EXPECT_EQ(coins->value, 0);  // 100, then 200
  EXPECT_EQ(DesignEvents("Upgrade:01:ReloadSpeed"), 2);
  // The last notification replaces the first.
  engine->Frame(kDt);
  int notes = 0;
  for (TextLabel* t : FindObjectsOfType<TextLabel>()) notes += t->text == "RELOAD SPEED +1";
  EXPECT_EQ(notes, 1);
}

TEST_F(UpgradeTest, PurchasesTheBalanceOrTheCapDoNotAllowAreRefused) {
  struct Case {
    const char* what;
    int balance;
    WeaponStats stats;
    const char* name;
  };
  // At level 10 stability would cost 550, so 5000 coins cover it and only the cap can refuse that
  // purchase.
  const Case cases[] = {
      {"one coin short", 99, {}, "bulletSpeed"},
      {"nothing, as in the first frame", 0, {}, "stability"},
      {"at the cap", 5000, {"01", 10, 1, 1}, "stability"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.balance, c.stats);
    // The channel belongs to the fixture and outlives the panel, so the count is compared with its
    // value just before the click.
    const int raised = upgradeBought->raiseCount();
    manager->OnUpgradeClick(c.name);
    EXPECT_EQ(coins->value, c.balance);
    EXPECT_EQ(weapon().Stability, c.stats.Stability);
    EXPECT_EQ(weapon().BulletSpeed, c.stats.BulletSpeed);
    EXPECT_EQ(upgradeBought->raiseCount(), raised);
    EXPECT_EQ(manager->upgradeNotificationInstance(), nullptr);
  }
  // The last step to the cap: level 10 shows the max label and buys no further.
  Open(500, {"01", 9, 1, 1});
  // Level 9 costs 50 x 9 + 50 = 500, the whole balance. If the second call bought anything, it
  // would show as level 11 or a negative balance.
  manager->OnUpgradeClick("stability");
  manager->OnUpgradeClick("stability");
  EXPECT_EQ(weapon().Stability, 10);
  EXPECT_EQ(coins->value, 0);
  EXPECT_TRUE(buttons[0]->IsMaxLevel());
  EXPECT_TRUE(buttons[0]->maxText->gameObject()->activeSelf());
  EXPECT_FALSE(buttons[0]->priceSection->activeSelf());
}

TEST_F(UpgradeTest, AnUnknownNameSavesRaisesAndNotifiesWithoutBuying) {
  Open(700, {"01", 2, 3, 4});
  // A name that matches no stat skips the payment and the stat, but the steps shared by all
  // purchases still run: the event is raised once and a notification appears with its prefab text.
  manager->OnUpgradeClick("armour");
  EXPECT_EQ(coins->value, 700);
  EXPECT_EQ(weapon().Stability, 2);
  EXPECT_EQ(weapon().ReloadSpeed, 3);
  EXPECT_EQ(weapon().BulletSpeed, 4);
  EXPECT_EQ(upgradeBought->raiseCount(), 1);
  ASSERT_NE(manager->upgradeNotificationInstance(), nullptr);
  EXPECT_EQ(manager->upgradeNotificationInstance()->text, "AUTHORED");
}

TEST_F(UpgradeTest, PressingTheButtons) {
  // 150 coins pay for one upgrade at 100 and leave 50, which is too little for the next button.
  Open(150);
  const Vec2 stability = MakePressable(buttons[0]->gameObject());
  const Vec2 reload = MakePressable(buttons[1]->gameObject());
  engine->Frame(kDt);  // the colliders join the physics world

  // Affordable: the cap sinks while pressed, the release buys.
  Press(stability);
  EXPECT_EQ(buttons[0]->State(), UpgradeButtonState::PRESSED);
  EXPECT_NEAR(buttons[0]->buttonUpperPart->transform()->localPosition().y, -UpgradeButton::kPressedDepth, 1e-6f);
  Release();
  EXPECT_EQ(buttons[0]->State(), UpgradeButtonState::IDLE);
  EXPECT_EQ(buttons[0]->buttonUpperPart->transform()->localPosition().y, 0.f);
  EXPECT_EQ(weapon().Stability, 2);
  EXPECT_EQ(coins->value, 50);

  // Not affordable now: no sinking, and the release shows one popup in the price.
  for (int press = 0; press < 2; ++press) {
    Press(reload);
    EXPECT_EQ(buttons[1]->State(), UpgradeButtonState::IDLE);
    Release();
  }
  EXPECT_EQ(weapon().ReloadSpeed, 1);
  EXPECT_EQ(coins->value, 50);
  ASSERT_NE(buttons[1]->notEnoughMoneyInstance(), nullptr);
  // The popup hangs under the price section. Two refused presses must leave one popup there, so
  // the section has two children rather than three.
  EXPECT_EQ(buttons[1]->notEnoughMoneyInstance()->transform()->parent(), buttons[1]->priceSection->transform());
  EXPECT_EQ(buttons[1]->priceSection->transform()->childCount(), 2);  // the value and one popup
}

}  // namespace
}  // namespace screenstest
