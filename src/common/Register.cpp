#include "common/Register.h"

#include "common/UIScreenFader.h"
#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"

void RegisterCommonTypes() {
  TypeRegistry::RegisterComponent<UIScreenFader>();
  static bool registered = false;
  if (registered) return;
  registered = true;
  Operations::Register<UIScreenFader>("Fade", &UIScreenFader::Fade);
}
