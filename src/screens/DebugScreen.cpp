/*
 * Lets a tester change the level index, coins and debug flag held by the GameManager, and mirrors
 * them in the labels and buttons. The level, debug and reset handlers change that state first and
 * then call Refresh, which reads everything back, so the screen keeps no copy of its own. Without
 * a manager the level counts as index 0 and debug mode as off.
 */
#include "screens/DebugScreen.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "flow/GameManager.h"
#include "platform/render/TextLabel.h"
#include "platform/services/AppInfo.h"
#include "platform/services/PrefsStore.h"
#include "platform/services/SoundSettings.h"
#include "platform/services/StatsOverlay.h"

namespace {
void SetStatsOverlay(bool on) {
  if (StatsOverlay* s = Engine::Current().GetSystem<StatsOverlay>()) s->SetVisible(on);
}
void SetActive(const Ref<GameObject>& r, bool on) {
  if (GameObject* g = r.get()) g->SetActive(on);
}
}  // namespace

void DebugScreen::Fields(FieldVisitor& v) {
  Visit(v, "titleText", titleText);
  Visit(v, "versionText", versionText);
  Visit(v, "prevLevelButton_unavailable", prevLevelButton_unavailable);
  Visit(v, "prevLevelButton_idle", prevLevelButton_idle);
  Visit(v, "nextLevelButton_unavailable", nextLevelButton_unavailable);
  Visit(v, "nextLevelButton_idle", nextLevelButton_idle);
  Visit(v, "levelValueText", levelValueText);
  Visit(v, "debugModeCheck", debugModeCheck);
  Visit(v, "resetSaveTextConfirm", resetSaveTextConfirm);
}

void DebugScreen::Start() {
  if (TextLabel* t = titleText.get()) t->SetText(Application::productName);
  if (TextLabel* t = versionText.get()) t->SetText(Application::version());
  Refresh();
}

void DebugScreen::Refresh() {
  const GameManager* gm = GameManager::Existing();
  const int index = gm ? gm->LevelIndex : 0;
  // Stored indexes start at 0 and shown levels at 1, so index 0 reads "1" and 1000 reads "1001".
  // Widening before the addition keeps the largest int from overflowing.
  if (TextLabel* t = levelValueText.get()) t->SetText(std::to_string(int64_t(index) + 1));
  // Each arrow is a pair of objects with opposite tests, so exactly one of the two is on.
  SetActive(prevLevelButton_unavailable, index <= 0);
  SetActive(prevLevelButton_idle, index > 0);
  SetActive(nextLevelButton_unavailable, index >= kMaxLevelIndex);
  SetActive(nextLevelButton_idle, index < kMaxLevelIndex);
  SetActive(debugModeCheck, gm && gm->DebugMode);
}

void DebugScreen::OnPreviousLevelClick() {
  // The choice stays in memory: the game scene plays it, the next save stores it.
  if (GameManager* gm = GameManager::Existing()) gm->LevelIndex = std::clamp(gm->LevelIndex - 1, 0, kMaxLevelIndex);
  Refresh();
}

void DebugScreen::OnNextLevelClick() {
  // Clamped after the step: from index 1000 the sum 1001 falls back to 1000.
  if (GameManager* gm = GameManager::Existing()) gm->LevelIndex = std::clamp(gm->LevelIndex + 1, 0, kMaxLevelIndex);
  Refresh();
}

void DebugScreen::OnAddCoinsClick() {
  // Through AddCoins, so the coins are stored and survive a restart.
  if (GameManager* gm = GameManager::Existing()) gm->AddCoins(kDebugCoins);
}

void DebugScreen::OnToggleDebugMode() {
  if (GameManager* gm = GameManager::Existing()) {
    gm->DebugMode = !gm->DebugMode;
    // Read after the flip, so the overlay takes the new mode.
    SetStatsOverlay(gm->DebugMode);
  }
  Refresh();
}

void DebugScreen::Play() { SceneManager::LoadScene("Game"); }

void DebugScreen::OnResetSaveClicked() {
  // The wipe comes first: the sound settings and the progress are read again below and must find
  // the store already empty.
  PrefsStore::DeleteAll();
  SoundSettings::Apply();  // the sound and music settings back to their defaults, as stored now
  if (GameManager* gm = GameManager::Existing()) {
    gm->LevelIndex = 0;
    gm->DebugMode = false;
    gm->Load();
  }
  // Debug mode is off now, and its overlay goes with it.
  SetStatsOverlay(false);
  Refresh();
  SetActive(resetSaveTextConfirm, true);
}
