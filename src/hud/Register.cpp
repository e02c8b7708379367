#include "hud/Register.h"

#include "hud/ShotsLeftUI.h"
#include "platform/core/TypeRegistry.h"

void RegisterHudTypes() { TypeRegistry::RegisterComponent<ShotsLeftUI>(); }
