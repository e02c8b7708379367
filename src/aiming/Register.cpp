/*
 * Makes the aiming components known to the type registry and publishes some of their methods as
 * operations under a text name. It can be called repeatedly: the component registrations run each
 * time, the operations only on the first call.
 */
#include "aiming/Register.h"

#include "aiming/AimController.h"
#include "aiming/Crosshair.h"
#include "aiming/LoadedColorSymbol.h"
#include "aiming/PlayerGun.h"
#include "aiming/SniperOverlay.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"

void RegisterAimingTypes() {
  TypeRegistry::RegisterComponent<AimController>();
  TypeRegistry::RegisterComponent<PlayerGun>();
  TypeRegistry::RegisterComponent<Crosshair>();
  TypeRegistry::RegisterComponent<LoadedColorSymbol>();
  TypeRegistry::RegisterComponent<SniperOverlay>();
  static bool registered = false;  // operations would otherwise be listed twice
  if (registered) return;
  registered = true;
  // The quoted text is the name an operation is listed under, independent of the C++ identifier.
  // When a method is renamed, keep the text unchanged, or whatever refers to the operation by name
  // will no longer find it.
  Operations::Register<AimController>("SetPlaying", &AimController::SetPlaying);
  Operations::Register<AimController>("Reload", &AimController::Reload);
  Operations::Register<AimController>("UpdateWeaponStats", &AimController::UpdateWeaponStats);
  Operations::Register<AimController>("ResetRotations", &AimController::ResetRotations);
  Operations::Register<AimController>("ResetCombo", &AimController::ResetCombo);
  Operations::Register<PlayerGun>("SwitchBullets", &PlayerGun::SwitchBullets);
  Operations::Register<PlayerGun>("SwitchOutNextColor", &PlayerGun::SwitchOutNextColor);
  Operations::Register<PlayerGun>("UpgradeWeaponStatsEvent", &PlayerGun::UpgradeWeaponStatsEvent);
  Operations::Register<PlayerGun>("StartRunning", &PlayerGun::StartRunning);
  Operations::Register<PlayerGun>("StopRunning", &PlayerGun::StopRunning);
  Operations::Register<SniperOverlay>("HideScope", &SniperOverlay::HideScope);
}
