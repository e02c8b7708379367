/*
 * Runs the registration functions in a fixed sequence: the platform layers, then the game's
 * subsystems, and last the app's own BotSkill asset, registered here directly. RunApp makes this
 * call before it creates the Session, and RunValidate before it checks the asset folder. A new
 * subsystem needs both its include and its call here.
 */
#include "app/AllTypes.h"

#include "app/BotSkill.h"
#include "platform/core/TypeRegistry.h"

#include "aiming/Register.h"
#include "characters/Register.h"
#include "common/Register.h"
#include "figures/Register.h"
#include "flow/Register.h"
#include "hud/Register.h"
#include "platform/anim/Register.h"
#include "platform/nav/Register.h"
#include "platform/physics/Register.h"
#include "platform/render/Register.h"
#include "platform/services/Register.h"
#include "platform/tween/Register.h"
#include "projectiles/Register.h"
#include "props/Register.h"
#include "screens/Register.h"
#include "ui/Register.h"

void RegisterAllTypes() {
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterTweenTypes();
  RegisterRenderTypes();
  RegisterAnimTypes();
  RegisterServicesTypes();
  // The game.
  RegisterFigureTypes();
  RegisterFlowTypes();
  RegisterCharacterTypes();
  RegisterPropTypes();
  RegisterAimingTypes();
  RegisterProjectileTypes();
  RegisterUiTypes();
  RegisterHudTypes();
  RegisterCommonTypes();
  RegisterScreensTypes();
  // The app: the playtest bot's skill profiles.
  TypeRegistry::RegisterAsset<BotSkill>();
}
