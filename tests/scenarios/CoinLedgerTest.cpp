// No screen shape loses a coin: the bot plays levels through the screens at phone,
// tablet and desktop shapes, and the stored balance is what the levels paid (win
// rewards and coin props) less what the bot spent (upgrades and refills), counted
// from what the screens showed, not from the balance itself.
#include <string>
#include <vector>

#include "app/PlaytestBot.h"
#include "flow/GameManager.h"
#include "platform/services/PrefsStore.h"
#include "props/Destructible.h"
#include "screens/ResultsUI.h"
#include "screens/UpgradePrices.h"
#include "ScenarioFixture.h"

namespace {

struct Ledger {
  int rewards = 0, props = 0, upgrades = 0;
  std::vector<Ref<ResultsUI>> panelsSeen;
  std::vector<Ref<Destructible>> propsSeen;
  WeaponStats stats;

  // Called every frame: counts each shown reward and each broken coin prop once, and
  // each stat step at its price.
  void Watch() {
    for (ResultsUI* r : FindObjectsOfType<ResultsUI>()) {
      bool seen = false;
      for (const Ref<ResultsUI>& s : panelsSeen) seen = seen || s.get() == r;
      if (!seen && r->gameObject()->activeInHierarchy()) {
        panelsSeen.emplace_back(r);
        rewards += r->coins;
      }
    }
    for (Destructible* d : FindObjectsOfType<Destructible>(true)) {
      bool seen = false;
      for (const Ref<Destructible>& s : propsSeen) seen = seen || s.get() == d;
      if (!seen && d->IsDestroyed() && d->coins >= 1) {
        propsSeen.emplace_back(d);
        props += d->coins;
      }
    }
    const WeaponStats now = GameManager::Instance()->CurrentWeapon;
    for (int l = stats.Stability; l < now.Stability; ++l) upgrades += UpgradePrices::kStability.Price(l);
    for (int l = stats.ReloadSpeed; l < now.ReloadSpeed; ++l) upgrades += UpgradePrices::kSpeed.Price(l);
    for (int l = stats.BulletSpeed; l < now.BulletSpeed; ++l) upgrades += UpgradePrices::kSpeed.Price(l);
    stats = now;
  }
};

struct CoinLedgerTest : ::testing::TestWithParam<Vec2> {};

TEST_P(CoinLedgerTest, TheStoredBalanceIsWhatWasPaidLessWhatWasSpent) {
  const Vec2 shape = GetParam();
  ScenarioRun run(2, "Game", 0.033f, 1, {0.f, 0.f}, shape);
  auto* bot = run.engine().AddSystem<PlaytestBot>(3);
  Ledger ledger;
  ledger.stats = GameManager::Instance()->CurrentWeapon;
  run.Run(400.f, [&] {
    ledger.Watch();
    return bot->finished();
  });
  // The last reward lands a second after the press.
  run.Run(2.f, [&] {
    ledger.Watch();
    return false;
  });
  ASSERT_EQ(bot->results().size(), 3u);
  int refills = 0, won = 0;
  for (const PlaytestBot::LevelResult& r : bot->results()) {
    refills += r.refills;
    won += r.outcome == "won";
  }
  EXPECT_EQ(won, 3) << PlaytestBot::FormatSummary(bot->results());
  EXPECT_GT(ledger.rewards, 0);
  const int expected = ledger.rewards + ledger.props - ledger.upgrades - 50 * refills;
  EXPECT_EQ(GameManager::Instance()->playerCoins->value, expected)
      << "rewards " << ledger.rewards << ", props " << ledger.props << ", upgrades " << ledger.upgrades
      << ", refills " << refills;
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins"), expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CoinLedgerTest,
                         ::testing::Values(Vec2(720.f, 1280.f), Vec2(720.f, 1600.f), Vec2(1280.f, 720.f),
                                           Vec2(768.f, 1024.f)),
                         [](const ::testing::TestParamInfo<Vec2>& info) {
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

}  // namespace
