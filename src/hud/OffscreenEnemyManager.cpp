/*
 * Gives this object one indicator child per VoxelColorCharacter found in the scene. Start and the
 * delayed rebuild both end in BuildIndicators, which destroys the old set first, so rebuilding
 * does not pile up duplicates.
 */
#include "hud/OffscreenEnemyManager.h"

#include "characters/VoxelColorCharacter.h"
#include "flow/GameManager.h"
#include "hud/OffscreenEnemyIndicator.h"
#include "platform/tween/Tween.h"

void OffscreenEnemyManager::Start() {
  if (GameManager::Instance()->LevelIndex <= 1) gameObject()->SetActive(false);
  BuildIndicators();
}

void OffscreenEnemyManager::GenerateOffscreenEnemyIndicators() {
  Tween::Delay(this, 0.5f, Clock::Unscaled, [this] { BuildIndicators(); });
}

void OffscreenEnemyManager::BuildIndicators() {
  for (OffscreenEnemyIndicator* old : gameObject()->GetComponentsInChildren<OffscreenEnemyIndicator>(true))
    Destroy(old->gameObject());
  // Without a template the old indicators are still removed and nothing replaces them.
  const GameObject* prefab = offscreenEnemyIndicatorPrefab.get();
  if (!prefab) return;
  for (VoxelColorCharacter* enemy : FindObjectsOfType<VoxelColorCharacter>()) {
    GameObject* go = Instantiate(prefab, transform());
    auto* indicator = go->GetComponent<OffscreenEnemyIndicator>();
    if (!indicator) continue;
    indicator->SetTarget(enemy);
    indicator->uiCamera = uiCamera.get();
  }
}
