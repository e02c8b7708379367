/*
 * Registers the ActiveSwitch component on every call, but its Show and Hide operations only on the
 * first, guarded by a static flag.
 */
#include "common/Register.h"

#include "common/ActiveSwitch.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"

void RegisterCommonTypes() {
  TypeRegistry::RegisterComponent<ActiveSwitch>();
  static bool registered = false;
  if (registered) return;
  registered = true;
  Operations::Register<ActiveSwitch>("Show", &ActiveSwitch::Show);
  Operations::Register<ActiveSwitch>("Hide", &ActiveSwitch::Hide);
}
