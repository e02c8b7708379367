/*
 * Makes the HUD components known to the TypeRegistry and publishes some of their methods as
 * operations that are invoked by name, as animation state events do.
 */
#include "hud/Register.h"

#include "hud/AccuracyUI.h"
#include "hud/AimTimeUI.h"
#include "hud/BulletUIRainbow.h"
#include "hud/ColorSymbolIcon.h"
#include "hud/HitComboPopupUI.h"
#include "hud/HitComboUI.h"
#include "hud/HitUI.h"
#include "hud/MissileUI.h"
#include "hud/OffscreenEnemyIndicator.h"
#include "hud/OffscreenEnemyManager.h"
#include "hud/ShotsLeftUI.h"
#include "hud/VillagerCountUI.h"
#include "hud/VillagersSavedUI.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"
#include "props/DangerUI.h"
#include "props/Throwable.h"

void RegisterHudTypes() {
  TypeRegistry::RegisterComponent<ShotsLeftUI>();
  TypeRegistry::RegisterComponent<MissileUI>();
  TypeRegistry::RegisterComponent<BulletUIRainbow>();
  TypeRegistry::RegisterComponent<ColorSymbolIcon>();
  TypeRegistry::RegisterComponent<AimTimeUI>();
  TypeRegistry::RegisterComponent<HitUI>();
  TypeRegistry::RegisterComponent<HitComboUI>();
  TypeRegistry::RegisterComponent<HitComboPopupUI>();
  TypeRegistry::RegisterComponent<OffscreenEnemyManager>();
  TypeRegistry::RegisterComponent<OffscreenEnemyIndicator>();
  TypeRegistry::RegisterComponent<VillagerCountUI>();
  TypeRegistry::RegisterComponent<VillagersSavedUI>();
  TypeRegistry::RegisterComponent<AccuracyUI>();
  // The hook lets DangerUI reach the hit labels through a function pointer that is filled in here.
  DangerUI::clearHitLabels = &HitUI::DestroyAll;
  // A repeated call redoes the component registrations and the hook above but stops here, so each
  // operation is registered once per process.
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The string is the lookup key, so it has to keep matching the callers' data even when the C++
  // method is renamed.
  Operations::Register<MissileUI>("SwitchBullet", &MissileUI::SwitchBullet);
  Operations::Register<MissileUI>("UpdateState", &MissileUI::UpdateState);
  Operations::Register<AimTimeUI>("StartAiming", &AimTimeUI::StartAiming);
  Operations::Register<AimTimeUI>("StopAiming", &AimTimeUI::StopAiming);
  Operations::Register<OffscreenEnemyManager>("GenerateOffscreenEnemyIndicators",
                                              &OffscreenEnemyManager::GenerateOffscreenEnemyIndicators);
}
