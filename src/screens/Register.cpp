/*
 * Makes the screen classes known to the engine in two steps: first the types, then the methods
 * that can be called by a name. The types are registered on every call, the operations only on the
 * first one in a run of the program. A new screen class belongs in the first block, and a new
 * method to be called by name belongs below the guard.
 */
#include "screens/Register.h"

#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"
#include "screens/DebugScreen.h"
#include "screens/FailScreen.h"
#include "screens/LevelDebugObject.h"
#include "screens/LevelTextUI.h"
#include "screens/PauseScreen.h"
#include "screens/PlayScreenUI.h"
#include "screens/PlayerCoinUI.h"
#include "screens/RefillMissilesButton.h"
#include "screens/ResultsUI.h"
#include "screens/SecretButton.h"
#include "screens/TitleScreen.h"
#include "screens/UICoin.h"
#include "screens/UICoinSpawner.h"
#include "screens/UnlockProgressUI.h"
#include "screens/UpgradeButton.h"
#include "screens/UpgradeManager.h"
#include "screens/UpgradePrices.h"
#include "screens/WinScreen.h"
#include "screens/WinScreenStar.h"

void RegisterScreensTypes() {
  TypeRegistry::RegisterComponent<WinScreen>();
  TypeRegistry::RegisterComponent<ResultsUI>();
  TypeRegistry::RegisterComponent<WinScreenStar>();
  TypeRegistry::RegisterComponent<UnlockProgressUI>();
  TypeRegistry::RegisterComponent<UICoinSpawner>();
  TypeRegistry::RegisterComponent<UICoin>();
  TypeRegistry::RegisterComponent<PlayerCoinUI>();
  TypeRegistry::RegisterComponent<FailScreen>();
  TypeRegistry::RegisterComponent<RefillMissilesButton>();
  TypeRegistry::RegisterComponent<UpgradeManager>();
  TypeRegistry::RegisterComponent<UpgradeButton>();
  // The one asset among the components: a price table rather than a behaviour placed on an object.
  TypeRegistry::RegisterAsset<UpgradePrices>();
  TypeRegistry::RegisterComponent<TitleScreen>();
  TypeRegistry::RegisterComponent<PlayScreenUI>();
  TypeRegistry::RegisterComponent<LevelTextUI>();
  TypeRegistry::RegisterComponent<LevelDebugObject>();
  TypeRegistry::RegisterComponent<SecretButton>();
  TypeRegistry::RegisterComponent<DebugScreen>();
  TypeRegistry::RegisterComponent<PauseScreen>();
  // Being static, the flag outlives the call and is shared by the whole process. The first call
  // passes the test and sets it; a second call returns after the types.
  static bool registered = false;  // operations would otherwise be listed twice
  if (registered) return;
  registered = true;
  // The string is a key of its own, apart from the C++ name: renaming the method leaves it as it
  // was, and whatever uses the old string depends on it staying so.
  Operations::Register<WinScreen>("GoToNextLevel", &WinScreen::GoToNextLevel);
  // ResultsUI also calls Fill and the spawner's Go directly, so a change to either affects both
  // routes.
  Operations::Register<WinScreenStar>("Fill", &WinScreenStar::Fill);
  Operations::Register<UICoinSpawner>("Go", &UICoinSpawner::Go);
  // Only the start of a refill is listed. FinishRefill is private and is reached through the delay
  // that OnRefillBullets sets.
  Operations::Register<FailScreen>("OnRefillBullets", &FailScreen::OnRefillBullets);
  Operations::Register<UpgradeManager>("OnUpgradeClick", &UpgradeManager::OnUpgradeClick);
  Operations::Register<UpgradeManager>("UpdateState", &UpgradeManager::UpdateState);
  Operations::Register<TitleScreen>("OpenDebugScene", &TitleScreen::OpenDebugScene);
  Operations::Register<SecretButton>("OnClick", &SecretButton::OnClick);
  Operations::Register<SecretButton>("OnClickThreeTime", &SecretButton::OnClickThreeTime);
  Operations::Register<DebugScreen>("OnPreviousLevelClick", &DebugScreen::OnPreviousLevelClick);
  Operations::Register<DebugScreen>("OnNextLevelClick", &DebugScreen::OnNextLevelClick);
  Operations::Register<DebugScreen>("OnAddCoinsClick", &DebugScreen::OnAddCoinsClick);
  Operations::Register<DebugScreen>("OnToggleDebugMode", &DebugScreen::OnToggleDebugMode);
  Operations::Register<DebugScreen>("Play", &DebugScreen::Play);
  Operations::Register<DebugScreen>("OnResetSaveClicked", &DebugScreen::OnResetSaveClicked);
  // Pause and Resume each return at once when the screen is already in that state, so repeated
  // calls do no harm.
  Operations::Register<PauseScreen>("Pause", &PauseScreen::Pause);
  Operations::Register<PauseScreen>("Resume", &PauseScreen::Resume);
  Operations::Register<PauseScreen>("RestartLevel", &PauseScreen::RestartLevel);
  Operations::Register<PauseScreen>("ToggleSound", &PauseScreen::ToggleSound);
  Operations::Register<PauseScreen>("ToggleColorSymbols", &PauseScreen::ToggleColorSymbols);
  Operations::Register<PauseScreen>("ToggleMusic", &PauseScreen::ToggleMusic);
  // Louder and quieter are two methods without arguments, each passing its own fixed step of 1 or
  // -1.
  Operations::Register<PauseScreen>("MusicLouder", &PauseScreen::MusicLouder);
  Operations::Register<PauseScreen>("MusicQuieter", &PauseScreen::MusicQuieter);
  Operations::Register<PauseScreen>("Quit", &PauseScreen::Quit);
}
