// How a level ends on the authored game scene, used with the pointer: the HUD leaves
// when the win or fail screen takes over and shows no counter for what a level does
// not have; the pause screen's restart on a win screen replays that level and pays its
// reward; a lost level that cannot go on is sold no refill.
#include <string>

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "characters/VoxelColorCharacter.h"
#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "flow/Level.h"
#include "flow/Player.h"
#include "hud/HitComboUI.h"
#include "hud/MissileUI.h"
#include "hud/VillagerCountUI.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"
#include "platform/services/EventChannel.h"
#include "platform/services/PrefsStore.h"
#include "screens/FailScreen.h"
#include "screens/PauseScreen.h"
#include "screens/ResultsUI.h"
#include "screens/WinScreen.h"
#include "ui/ClickableWithFeedback.h"
#include "ScenarioFixture.h"

namespace {

GameScene* Scene() { return FindObjectOfType<GameScene>(); }
GameManager* Manager() { return GameManager::Instance(); }

bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }

// The HUD's root, the parent of the combo counter (found when switched off too).
GameObject* HudRoot() {
  HitComboUI* combo = FindObjectOfType<HitComboUI>(true);
  return combo ? combo->transform()->parent()->gameObject() : nullptr;
}

TEST(LevelEndScenario, TheHudLeavesWhenTheWinScreenTakesOver) {
  ScenarioRun run(3, "Game");  // Crossing: no villagers
  run.Run(0.5f);
  run.TapToStart();
  run.Run(1.f);
  ASSERT_TRUE(HudRoot()->activeInHierarchy());
  // No villagers on this level: no villager counter during play.
  VillagerCountUI* villagers = FindObjectOfType<VillagerCountUI>(true);
  ASSERT_NE(villagers, nullptr);
  EXPECT_FALSE(Shown(villagers->countText.get())) << "a villager counter on a level without villagers";
  // A combo on the counter when the level is won.
  Scene()->aimController()->hitCombo = 2;
  run.Run(0.2f);
  HitComboUI* combo = FindObjectOfType<HitComboUI>();
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(Shown(combo->countText.get()));
  EXPECT_EQ(combo->countText->text, "2X");
  Scene()->DoWin();
  WinScreen* win = FindObjectOfType<WinScreen>();
  ASSERT_TRUE(run.Run(8.f, [&] { return win->nextButton->activeInHierarchy(); }));
  EXPECT_FALSE(HudRoot()->activeInHierarchy());
  EXPECT_FALSE(Shown(combo->countText.get())) << "the combo over the win screen";
  EXPECT_FALSE(Shown(FindObjectOfType<MissileUI>(true)));
  // The results have no saved line for a level without villagers.
  const ResultsUI* results = win->results.get();
  ASSERT_TRUE(Shown(results));
  EXPECT_FALSE(Shown(results->villagersSavedText.get())) << "x0 SAVED on a level without villagers";
  EXPECT_TRUE(Shown(results->accuracyText.get()));
}

TEST(LevelEndScenario, NoSwapHintOnTheFirstLevelsWinScreen) {
  ScenarioRun run(0, "Game");
  run.Run(1.f);
  run.TapToStart();
  run.Run(1.f);
  MissileUI* missiles = FindObjectOfType<MissileUI>();
  ASSERT_NE(missiles, nullptr);
  Scene()->DoWin();  // the progress moves on to the second level, where the hint lives
  run.Run(2.f);
  EXPECT_FALSE(missiles->tutorial->activeInHierarchy()) << "TAP TO SWAP on the win screen";
}

TEST(LevelEndScenario, TheHudLeavesUnderTheFailScreenAndComesBackWithARefill) {
  ScenarioRun run(2, "Game");  // Village: villagers
  run.Run(0.5f);
  Manager()->AddCoins(100);
  Scene()->playerBullets->value = 5.f;
  run.TapToStart();
  run.Run(1.f);
  VillagerCountUI* villagers = FindObjectOfType<VillagerCountUI>();
  ASSERT_NE(villagers, nullptr);
  EXPECT_TRUE(Shown(villagers->countText.get())) << "the villager counter on a level with villagers";
  ASSERT_TRUE(run.Run(8.f, [] { return Scene()->failEvent->raiseCount() == 1; }));
  run.Run(0.3f);
  EXPECT_FALSE(HudRoot()->activeInHierarchy());
  FailScreen* fail = FindObjectOfType<FailScreen>();
  run.Click(fail->refillBulletsButton->gameObject());
  run.Run(1.2f);
  EXPECT_TRUE(Scene()->isPlaying());
  EXPECT_TRUE(HudRoot()->activeInHierarchy());
  EXPECT_TRUE(Shown(villagers->countText.get()));
}

TEST(LevelEndScenario, RestartFromThePauseOnAWinScreenReplaysTheLevelAndPaysItsReward) {
  ScenarioRun run(3, "Game");
  run.Run(0.5f);
  Manager()->AddCoins(10);
  run.TapToStart();
  Scene()->playerBullets->value = 3.f;
  const std::string played = Scene()->currentLevel()->gameObject()->name;
  Scene()->DoWin();  // as when the last enemy falls
  WinScreen* win = FindObjectOfType<WinScreen>();
  ASSERT_TRUE(run.Run(8.f, [&] { return win->nextButton->activeInHierarchy(); }));
  const int reward = win->results->coins;
  ASSERT_GT(reward, 75);
  EXPECT_EQ(Manager()->LevelIndex, 4);
  EXPECT_EQ(PrefsStore::GetInt("PendingReward"), reward);
  PauseScreen* pause = FindObjectOfType<PauseScreen>();
  run.Escape();
  ASSERT_TRUE(pause->isPaused());
  const GameScene* wonScene = Scene();
  run.Click(pause->panel->transform()->Find("Restart")->gameObject());
  ASSERT_TRUE(run.Run(3.f, [&] { return Scene() && Scene() != wonScene && Scene()->currentLevel(); }));
  EXPECT_EQ(Manager()->LevelIndex, 3) << "restart played the next level";
  EXPECT_EQ(Scene()->currentLevel()->gameObject()->name, played);
  EXPECT_EQ(Manager()->playerCoins->value, 10 + reward) << "the reward was lost";
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins"), 10 + reward);
  EXPECT_FALSE(PrefsStore::HasKey("PendingReward"));
  run.Run(3.f);
  EXPECT_EQ(Manager()->playerCoins->value, 10 + reward) << "paid twice";
}

TEST(LevelEndScenario, ALostLevelWithAnEnemyAtThePlayerIsSoldNoRefill) {
  ScenarioRun run(2, "Game");
  run.Run(0.5f);
  Manager()->AddCoins(100);
  Scene()->playerBullets->value = 5.f;
  run.TapToStart();
  ASSERT_TRUE(run.Run(8.f, [] { return Scene()->failEvent->raiseCount() == 1; }));
  run.Run(0.3f);
  FailScreen* fail = FindObjectOfType<FailScreen>();
  ASSERT_TRUE(fail->refillBulletsButton->CanBeClicked());
  // An enemy standing in the player, as one that walked on after the loss used to.
  VoxelColorCharacter* enemy = nullptr;
  for (VoxelColorCharacter* e : FindObjectsOfType<VoxelColorCharacter>())
    if (e->isAliveAndWillNotDieSoon()) enemy = e;
  ASSERT_NE(enemy, nullptr);
  Player* player = FindObjectOfType<Player>();
  enemy->transform()->SetPosition(player->transform()->position() + player->transform()->forward() * 0.2f);
  run.Run(0.2f);
  ASSERT_TRUE(player->TouchedByEnemy());
  EXPECT_FALSE(fail->refillBulletsButton->CanBeClicked()) << "a refill offered to a level that cannot go on";
  run.Click(fail->refillBulletsButton->gameObject());
  run.Run(1.5f);
  EXPECT_EQ(Manager()->playerCoins->value, 100);
  EXPECT_FALSE(Scene()->isPlaying());
  EXPECT_TRUE(fail->gameObject()->activeSelf());
}

}  // namespace
