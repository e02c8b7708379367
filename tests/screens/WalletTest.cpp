// The reward coins flying into the wallet on their springs, and the wallet counter
// rolling to every change of the balance.
#include <cmath>
#include <map>

#include "platform/render/SpriteRenderer.h"
#include "screens/PlayerCoinUI.h"
#include "screens/ScreensFixture.h"
#include "screens/UICoin.h"
#include "screens/UICoinSpawner.h"

namespace screenstest {
namespace {

struct WalletTest : ScreensTest {
  PlayerCoinUI* wallet = nullptr;
  UICoinSpawner* spawner = nullptr;
  GameObject* icon = nullptr;

  void SetUp() override {
    build = [this] {
      GameObject::Create("UICamera")->tag = "UICamera";
      GameObject* root = Child(nullptr, "Wallet");
      icon = Child(root, "Icon");
      icon->transform()->SetPosition({2.5f, 5.5f, 0.f});
      wallet = root->AddComponent<PlayerCoinUI>();
      wallet->coinText = Label(icon, "Count");
      wallet->playerCoins = coins;
      wallet->counter = icon;
      GameObject* coin = GameObject::CreatePrototype("Coin");
      coin->AddComponent<SpriteRenderer>();
      coin->transform()->SetLocalScale(Vec3(0.6f));
      spawner = Child(nullptr, "Spawner")->AddComponent<UICoinSpawner>();
      spawner->coinPrefab = coin->AddComponent<UICoin>();
      spawner->target = icon->transform();
      spawner->radius = 1.f;
    };
    ScreensTest::SetUp();
  }
  static std::vector<UICoin*> Coins() { return FindObjectsOfType<UICoin>(); }
  std::string Shown() const { return wallet->coinText->text; }
};

TEST_F(WalletTest, CoinsComeOutOneByOneAndFlyIntoTheWallet) {
  spawner->amount = 0;
  spawner->Go();
  Step(1.f);
  EXPECT_TRUE(Coins().empty());

  spawner->amount = 6;
  spawner->Go();
  engine->Frame(kDt);
  EXPECT_EQ(Coins().size(), 1u);
  Step(0.1f);
  EXPECT_EQ(Coins().size(), 3u);  // 0.05 s apart
  Step(0.2f);
  ASSERT_EQ(Coins().size(), 6u);
  // Out to the burst points first: away from the spawner, within 2.5 radius.
  Step(0.1f);
  for (UICoin* c : Coins()) {
    EXPECT_GT(glm::length(Vec2(c->transform()->position())), 0.05f);
    EXPECT_NEAR(c->transform()->localScale().x, 0.6f, 1e-5f);  // the spawned size for the first second
  }
  // Then into the wallet, shrinking to their final size; each is removed once there.
  std::map<const UICoin*, Vec3> last;
  std::map<const UICoin*, float> lastScale;
  for (int frame = 0; frame < 150; ++frame) {
    for (UICoin* c : Coins()) {
      last[c] = c->transform()->position();
      lastScale[c] = c->transform()->localScale().x;
    }
    engine->Frame(kDt);
  }
  EXPECT_EQ(last.size(), 6u);
  for (const auto& [coin, p] : last) {
    EXPECT_NEAR(p.x, 2.5f, 0.12f);
    EXPECT_NEAR(p.y, 5.5f, 0.12f);
    EXPECT_NEAR(lastScale[coin], 0.22f, 0.04f);
  }
  EXPECT_TRUE(Coins().empty());
}

TEST_F(WalletTest, CounterIsHiddenOnTheFirstThreeLevels) {
  for (int level : {0, 1, 2, 3, 8}) {
    Load(level);
    engine->Frame(kDt);
    EXPECT_EQ(icon->activeSelf(), level > 2) << level;
  }
  // A reset on the debug screen takes the player back to the first level.
  Load(4);
  gm()->LevelIndex = 0;
  engine->Frame(kDt);
  EXPECT_FALSE(icon->activeSelf());
}

TEST_F(WalletTest, RollsUpQuicklyAndDownSlowlyEndingOnTheBalance) {
  Load(3);
  EXPECT_EQ(Shown(), "0");
  gm()->AddCoins(500);  // the debug coins
  engine->Frame(kDt);
  EXPECT_NEAR(wallet->animatedValue(), 500.f * kDt * 10.f, 1e-3f);
  EXPECT_EQ(Shown(), std::to_string(int(std::ceil(wallet->animatedValue()))));
  Step(3.f);
  EXPECT_EQ(Shown(), "500");
  EXPECT_LE(wallet->animatedValue(), 500.f);  // approached from below

  const float before = wallet->animatedValue();
  gm()->AddCoins(-150);  // a purchase
  engine->Frame(kDt);
  EXPECT_NEAR(wallet->animatedValue(), before + (350.f - before) * kDt * 6.f, 1e-3f);
  Step(4.f);
  EXPECT_EQ(Shown(), "350");
  const float settled = wallet->animatedValue();
  EXPECT_EQ(int(settled), 350);
  Step(0.5f);
  EXPECT_EQ(wallet->animatedValue(), settled);  // nothing left to roll
}

}  // namespace
}  // namespace screenstest
