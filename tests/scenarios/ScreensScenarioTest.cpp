// The screens around play on the authored game scene, used with the pointer: buying
// upgrades on the title, the refill that takes a lost level up again, the win screen
// paying into the wallet, the pause screen, and the Debug scene with its secret way in.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "characters/VoxelColorCharacter.h"
#include "common/ColorSymbol.h"
#include "common/FloatVariable.h"
#include "flow/GameManager.h"
#include "flow/GameScene.h"
#include "hud/ShotsLeftUI.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextLabel.h"
#include "platform/physics/Collider.h"
#include "platform/services/EventChannel.h"
#include "platform/services/PrefsStore.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/ShapeQuad.h"
#include "platform/services/SoundSettings.h"
#include "screens/DebugScreen.h"
#include "screens/FailScreen.h"
#include "screens/PauseScreen.h"
#include "screens/PlayerCoinUI.h"
#include "screens/ResultsUI.h"
#include "screens/TitleScreen.h"
#include "screens/UpgradeButton.h"
#include "screens/UpgradeManager.h"
#include "screens/WinScreen.h"
#include "ui/ClickableWithFeedback.h"
#include "ui/ScreenFit.h"
#include "ScenarioFixture.h"

namespace {

GameScene* Scene() { return FindObjectOfType<GameScene>(); }
GameManager* Manager() { return GameManager::Instance(); }

UpgradeButton* Button(const char* name) {
  for (UpgradeButton* b : FindObjectsOfType<UpgradeButton>())
    if (b->gameObject()->name == name) return b;
  return nullptr;
}

TEST(ScreensScenario, TheTitleSellsUpgradesAndTheGunTakesThemAtOnce) {
  ScenarioRun run(3, "Game");
  run.Run(1.f);
  Manager()->AddCoins(350);
  FindObjectOfType<UpgradeManager>()->UpdateState();
  TitleScreen* title = FindObjectOfType<TitleScreen>();
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->tapToStart->activeSelf());
  ASSERT_TRUE(title->upgrades->activeInHierarchy());
  PlayerGun* gun = Scene()->aimController()->Gun();
  ASSERT_NE(gun, nullptr);
  const float reload = gun->ReloadSpeed(), speed = gun->BulletSpeed();

  run.Click(Button("reloadSpeed")->gameObject());
  run.Click(Button("bulletSpeed")->gameObject());
  EXPECT_EQ(Manager()->CurrentWeapon.ReloadSpeed, 2);
  EXPECT_EQ(Manager()->CurrentWeapon.BulletSpeed, 2);
  EXPECT_EQ(Manager()->playerCoins->value, 150);
  EXPECT_GT(gun->ReloadSpeed(), reload);  // refreshed through the upgrade channel
  EXPECT_GT(gun->BulletSpeed(), speed);
  EXPECT_FALSE(Scene()->firstTouch);  // presses on the panel do not start play
  EXPECT_EQ(PrefsStore::GetInt("WeaponStat_01_BulletSpeed"), 2);
  // The next step of reload speed costs 200: refused with the popup, nothing spent.
  run.Click(Button("reloadSpeed")->gameObject());
  EXPECT_EQ(Manager()->playerCoins->value, 150);
  EXPECT_NE(Button("reloadSpeed")->notEnoughMoneyInstance(), nullptr);

  // Play starts with a tap elsewhere, and the title goes.
  run.TapToStart();
  EXPECT_TRUE(Scene()->firstTouch);
  run.Run(0.1f);
  EXPECT_FALSE(title->gameObject()->activeSelf());
}

// The green burst of a bought card is seen over the card's face, and never over its
// texts. Drawn at the particles' old place among the interface (under every panel),
// the card it bursts from hid it. With the game's time stopped the frame is drawn
// twice, the second time without the burst, so the pixels that differ are its own.
TEST(ScreensScenario, ABoughtCardsBurstShowsOverTheCardButUnderItsTexts) {
  for (Vec2 size : {Vec2(720.f, 1280.f), Vec2(1280.f, 720.f)}) {
    SCOPED_TRACE(size.x < size.y ? "portrait" : "landscape");
    ScenarioRun run(3, "Game", 1.f / 60.f, 1, size);
    if (!run.rendering) GTEST_SKIP() << "no offscreen rendering here";
    run.Run(1.f);
    Manager()->AddCoins(500);
    FindObjectOfType<UpgradeManager>()->UpdateState();
    UpgradeButton* card = Button("stability");
    ASSERT_NE(card, nullptr);
    run.Click(card->gameObject());
    ASSERT_EQ(Manager()->CurrentWeapon.Stability, 2);
    run.Run(0.05f);
    ParticleEmitter* burst = card->gameObject()->GetComponentInChildren<ParticleEmitter>();
    ASSERT_NE(burst, nullptr);
    ASSERT_GT(burst->particleCount(), 0);

    // The world stands still for the two frames (the card's punch and the burst too).
    run.engine().SetTimeScale(0.f);
    run.Frames(1);
    const std::vector<uint8_t> with = run.session->render()->ReadPixels();
    burst->SetEnabled(false);
    run.Frames(1);
    const std::vector<uint8_t> without = run.session->render()->ReadPixels();

    // The card's face, a little inside its edge, in pixels.
    const Camera* ui = GameObject::FindWithTag("UICamera")->GetComponent<Camera>();
    const Bounds b = card->GetComponent<Collider>()->bounds();
    const Vec3 lo = ui->WorldToScreenPoint(b.min() + Vec3(0.1f, 0.1f, 0.f));
    const Vec3 hi = ui->WorldToScreenPoint(b.max() - Vec3(0.1f, 0.1f, 0.f));
    const int w = int(size.x);
    int burstPixels = 0, textPixels = 0, textCovered = 0;
    for (int y = int(std::min(lo.y, hi.y)); y < int(std::max(lo.y, hi.y)); ++y)
      for (int x = int(std::min(lo.x, hi.x)); x < int(std::max(lo.x, hi.x)); ++x) {
        const size_t i = size_t((y * w + x) * 4);
        int change = 0;
        for (int c = 0; c < 3; ++c) change = std::max(change, std::abs(int(with[i + c]) - int(without[i + c])));
        if (change > 12) ++burstPixels;
        // The card's light lettering (its white name and price, its pale yellow level), as
        // drawn without the burst; the face, its rim, the coin and the arrow are darker.
        if (without[i] > 235 && without[i + 1] > 220) {
          ++textPixels;
          if (change > 12) ++textCovered;
        }
      }
    EXPECT_GT(burstPixels, 100) << "the burst is seen over the card";
    ASSERT_GT(textPixels, 50);
    EXPECT_EQ(textCovered, 0) << "of " << textPixels << " pixels of lettering";
  }
}

TEST(ScreensScenario, ARefillTakesALevelLostForWantOfMissilesUpAgain) {
  ScenarioRun run(2, "Game");
  run.Run(0.5f);
  Manager()->AddCoins(120);
  Scene()->playerBullets->value = 5.f;
  run.TapToStart();
  ASSERT_TRUE(run.Run(8.f, [] { return Scene()->failEvent->raiseCount() == 1; }));
  run.Run(0.2f);
  FailScreen* fail = FindObjectOfType<FailScreen>();
  ASSERT_NE(fail, nullptr);
  EXPECT_EQ(fail->cause(), FailCause::OutOfMissiles);
  EXPECT_TRUE(fail->outOfMissilesContainer->activeSelf());
  EXPECT_TRUE(fail->refillBulletsButton->CanBeClicked());

  std::vector<std::pair<Ref<VoxelColorCharacter>, Vec3>> enemies;
  for (VoxelColorCharacter* e : FindObjectsOfType<VoxelColorCharacter>()) enemies.push_back({e, e->transform()->position()});
  ASSERT_FALSE(enemies.empty());
  auto farthestMove = [&enemies] {
    float moved = 0.f;
    for (const auto& [e, from] : enemies)
      if (e) moved = std::max(moved, glm::length(e->transform()->position() - from));
    return moved;
  };
  // The world stands where it stood under the fail screen, the HUD gone.
  run.Run(3.f);
  EXPECT_EQ(farthestMove(), 0.f) << "an enemy walked on while the fail screen was up";
  EXPECT_FALSE(FindObjectOfType<ShotsLeftUI>(true)->gameObject()->activeInHierarchy());
  run.Click(fail->refillBulletsButton->gameObject());
  run.Run(1.1f);
  EXPECT_EQ(Manager()->playerCoins->value, 70);
  EXPECT_EQ(Scene()->playerBullets->value, 10.f);
  EXPECT_FALSE(fail->gameObject()->activeSelf());
  EXPECT_TRUE(Scene()->isPlaying());
  EXPECT_EQ(std::string(Scene()->outcome()), "playing");
  // The gun loads, the HUD is back and the enemies keep coming.
  EXPECT_TRUE(run.Run(4.f, [] { return Scene()->aimController()->Gun()->HasBulletLoaded(); }));
  EXPECT_TRUE(FindObjectOfType<ShotsLeftUI>(true)->gameObject()->activeInHierarchy());
  EXPECT_TRUE(run.Run(3.f, [&] { return farthestMove() > 0.5f; }));
  // Left idle again, the level is lost again and the screen shows again.
  ASSERT_TRUE(run.Run(8.f, [] { return Scene()->failEvent->raiseCount() == 2; }));
  run.Run(0.2f);
  EXPECT_TRUE(fail->gameObject()->activeSelf());
}

// A tutorial's win is its title over CONTINUE: in landscape the two wide columns (made
// for the results) are not used for it, so the title stands centred over the button
// instead of alone in the top-left corner, at the wide screen's size.
TEST(ScreensScenario, TheTutorialWinStandsAsOneCentredColumnInLandscape) {
  ScenarioRun run(0, "Game", 1.f / 60.f, 1, {0.f, 0.f}, {1280.f, 720.f});
  run.Run(0.5f);
  run.TapToStart();
  Scene()->DoWin();
  run.Run(1.f);
  WinScreen* win = FindObjectOfType<WinScreen>();
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(win->nextButtonTutorial->activeInHierarchy());
  const Transform* title = win->transform()->Find("Title");
  ASSERT_NE(title, nullptr);
  const Vec3 button = win->nextButtonTutorial->transform()->position();
  EXPECT_NEAR(title->position().x, button.x, 0.01f) << "centred over CONTINUE";
  EXPECT_GT(title->position().y, button.y + 1.f);
  const ScreenFit* fit = win->GetComponent<ScreenFit>();
  ASSERT_NE(fit, nullptr);
  EXPECT_TRUE(fit->wide()) << "laid out for the wide room, not shrunk to the tall column";
}

TEST(ScreensScenario, TheWinScreenPaysIntoTheWalletAndTheNextLevelLoads) {
  ScenarioRun run(3, "Game");
  run.Run(0.5f);
  Manager()->AddCoins(10);
  run.TapToStart();
  Scene()->playerBullets->value = 3.f;
  Scene()->DoWin();  // as when the last enemy falls
  run.Run(0.1f);
  WinScreen* win = FindObjectOfType<WinScreen>();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(Manager()->LevelIndex, 4);
  ASSERT_TRUE(run.Run(6.f, [&] { return win->nextButton->activeInHierarchy(); }));
  const int reward = FindObjectOfType<ResultsUI>()->coins;
  EXPECT_GT(reward, 75);
  PlayerCoinUI* wallet = FindObjectOfType<PlayerCoinUI>();
  ASSERT_NE(wallet, nullptr);
  run.Click(win->nextButton.get());
  run.Run(1.1f);
  EXPECT_EQ(Manager()->playerCoins->value, 10 + reward);
  run.Run(0.5f);
  EXPECT_EQ(wallet->coinText->text, std::to_string(10 + reward));  // rolled up
  ASSERT_TRUE(run.Run(2.f, [] { return Scene() && Scene()->currentLevel() && !FindObjectOfType<WinScreen>(); }));
  EXPECT_EQ(Manager()->LevelIndex, 4);
  EXPECT_EQ(Manager()->playerCoins->value, 10 + reward);
}

// The level index moved on with the win, so a reward left on the screen would be
// lost for good: one shown and not yet claimed is paid as the scene goes, once.
TEST(ScreensScenario, AShownRewardIsPaidWhenTheSceneGoesBeforeTheClaim) {
  ScenarioRun run(3, "Game");
  run.Run(0.5f);
  run.TapToStart();
  Scene()->DoWin();
  ASSERT_TRUE(run.Run(6.f, [] {
    const ResultsUI* r = FindObjectOfType<ResultsUI>();
    return r && r->rewardOwed();
  }));
  const int reward = FindObjectOfType<ResultsUI>()->coins;
  EXPECT_EQ(Manager()->playerCoins->value, 0);
  SceneManager::LoadScene("Game");  // a reload (or a quit) before next was pressed
  ASSERT_TRUE(run.Run(1.f, [] { return !FindObjectOfType<WinScreen>(true) || !FindObjectOfType<WinScreen>(true)->gameObject()->activeSelf(); }));
  run.Run(0.5f);
  EXPECT_EQ(Manager()->playerCoins->value, reward);
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins"), reward);
}

TEST(ScreensScenario, PauseStopsTheGameAndItsButtonsWork) {
  ScenarioRun run(2, "Game");
  run.Run(0.5f);
  run.TapToStart();
  PauseScreen* pause = FindObjectOfType<PauseScreen>();
  ASSERT_NE(pause, nullptr);
  InputEvent key;
  key.type = InputEvent::Type::KeyDown;
  key.key = Key::Escape;
  run.input().Push(key);
  run.Frames(2);
  ASSERT_TRUE(pause->isPaused());
  const double stopped = Time::unscaledTime();
  run.Frames(150);
  EXPECT_EQ(Time::unscaledTime(), stopped);  // no clock moves: no idling out
  EXPECT_EQ(Scene()->failEvent->raiseCount(), 0);

  // Every face and label of the panel is drawn over its backdrop (a button left under
  // it reads as switched off).
  {
    const int backdrop = pause->panel->transform()->Find("Backdrop")->gameObject()->GetComponent<ShapeQuad>()->sortingOrder;
    for (ShapeQuad* q : pause->panel->GetComponentsInChildren<ShapeQuad>(true))
      if (q->gameObject()->name != "Backdrop")
        EXPECT_GT(q->sortingOrder, backdrop) << q->transform()->parent()->gameObject()->name << "/" << q->gameObject()->name;
    for (TextLabel* t : pause->panel->GetComponentsInChildren<TextLabel>(true))
      EXPECT_GT(t->sortingOrder, backdrop) << t->gameObject()->name << " \"" << t->text << "\"";
  }
  GameObject* sound = pause->panel->transform()->Find("Sound")->gameObject();
  run.Click(sound);
  EXPECT_EQ(PrefsStore::GetInt(SoundSettings::kMutedKey), 1);
  EXPECT_EQ(pause->soundLabel->text, "SOUND: OFF");
  // The colour symbols: off for a new player, switched on and stored at once.
  EXPECT_EQ(pause->symbolsLabel->text, "COLOUR SYMBOLS: OFF");
  run.Click(pause->panel->transform()->Find("Symbols")->gameObject());
  EXPECT_EQ(PrefsStore::GetInt(ColorSymbols::kPrefsKey), 1);
  EXPECT_EQ(pause->symbolsLabel->text, "COLOUR SYMBOLS: ON");
  // The music: on at 70 % for a new player; its switch and its volume buttons go to
  // the store and the mixer at once, and the volume stays within 0..100 %.
  EXPECT_EQ(pause->musicLabel->text, "MUSIC: ON");
  EXPECT_EQ(pause->musicVolumeLabel->text, "MUSIC VOLUME 70%");
  run.Click(pause->panel->transform()->Find("Music")->gameObject());
  EXPECT_EQ(PrefsStore::GetInt(SoundSettings::kMusicOnKey, 1), 0);
  EXPECT_FALSE(Audio::musicOn());
  EXPECT_EQ(pause->musicLabel->text, "MUSIC: OFF");
  GameObject* louder = pause->panel->transform()->Find("MusicLouder")->gameObject();
  GameObject* quieter = pause->panel->transform()->Find("MusicQuieter")->gameObject();
  for (int i = 0; i < 5; ++i) run.Click(louder);
  EXPECT_EQ(PrefsStore::GetInt(SoundSettings::kMusicVolumeKey), 100);
  EXPECT_EQ(pause->musicVolumeLabel->text, "MUSIC VOLUME 100%");
  for (int i = 0; i < 3; ++i) run.Click(quieter);
  EXPECT_EQ(pause->musicVolumeLabel->text, "MUSIC VOLUME 70%");
  EXPECT_FLOAT_EQ(Audio::musicVolume(), 0.7f);
  for (int i = 0; i < 12; ++i) run.Click(quieter);
  EXPECT_EQ(PrefsStore::GetInt(SoundSettings::kMusicVolumeKey), 0);
  EXPECT_TRUE(pause->isPaused()) << "a setting leaves the game paused";
  run.Click(pause->panel->transform()->Find("Resume")->gameObject());
  EXPECT_FALSE(pause->isPaused());
  EXPECT_FALSE(pause->panel->activeSelf());
  run.Run(0.1f);
  EXPECT_GT(Time::unscaledTime(), stopped);

  // The window losing the focus pauses too; quit ends the run.
  InputEvent focus;
  focus.type = InputEvent::Type::FocusLost;
  run.input().Push(focus);
  run.Frames(2);
  EXPECT_TRUE(pause->isPaused());
  run.Click(pause->panel->transform()->Find("Quit")->gameObject());
  EXPECT_TRUE(run.input().quitRequested());
}

TEST(ScreensScenario, TheDebugSceneFromTheSecretControlAndByName) {
  {
    ScenarioRun run(0, "Game");
    run.Run(0.5f);
    GameObject* secret = FindObjectOfType<TitleScreen>()->transform()->Find("Secret")->gameObject();
    for (int tap = 0; tap < 3; ++tap) run.Click(secret);
    run.Run(0.1f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Debug");
    EXPECT_NE(FindObjectOfType<DebugScreen>(), nullptr);
  }
  ScenarioRun run(-1, "Debug");
  run.Run(0.5f);
  DebugScreen* debug = FindObjectOfType<DebugScreen>();
  ASSERT_NE(debug, nullptr);
  run.Click(debug->nextLevelButton_idle.get());
  run.Click(debug->nextLevelButton_idle.get());
  EXPECT_EQ(debug->levelValueText->text, "3");
  run.Click(debug->transform()->Find("AddCoins")->gameObject());
  EXPECT_EQ(PrefsStore::GetInt("PlayerCoins"), 500);
  run.Click(debug->transform()->Find("Play")->gameObject());
  run.Run(0.5f);
  EXPECT_EQ(SceneManager::activeSceneName(), "Game");
  ASSERT_NE(Scene(), nullptr);
  EXPECT_EQ(Manager()->LevelIndex, 2);
}

}  // namespace
