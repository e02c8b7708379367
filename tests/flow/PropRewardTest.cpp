// A prop's coins, paid through the game manager, which stores the balance at once:
// they are there after a restart that never saved.
#include <gtest/gtest.h>

#include "characters/AuthoredFixture.h"
#include "common/IntVariable.h"
#include "flow/GameManager.h"
#include "platform/services/PrefsStore.h"
#include "props/PropFixture.h"

using namespace proptest;

namespace {

struct PropRewardTest : chartest::AuthoredScene {
  PropDescription* barrel = BoxModel({8.f, 10.f, 8.f}, {2.f, 3.f, 2.f});
};

TEST_F(PropRewardTest, CoinsArePaidOnceAndSurviveARestart) {
  auto* coins = dynamic_cast<IntVariable*>(engine.LoadAsset("variables/PlayerCoins.json"));
  ASSERT_NE(coins, nullptr);
  GameObject* gm = GameObject::Create("GameManager");
  gm->AddComponent<GameManager>()->playerCoins = coins;
  Run(0.1f);
  const int start = coins->value;
  struct Case {
    int reward;
    int gain;
  } cases[] = {{0, 0}, {5, 5}};
  float x = 0.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward);
    const int before = coins->value;
    Destructible* d = MakeDestructible(barrel, {x += 4.f, 0.f, 0.f}, [&](Destructible* p) { p->coins = c.reward; });
    Run(0.05f);
    d->Destruct(true, d->transform()->position(), Vec3(0.f), false);
    d->Destruct(true, d->transform()->position(), Vec3(0.f), false);
    EXPECT_EQ(coins->value, before + c.gain);
  }
  PrefsStore::Unload();  // the game quits without a save
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins", -1), start + 5);
}

}  // namespace
