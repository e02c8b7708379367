/*
 * Registers the prop components, then binds two methods by name so that data can call them.
 */
#include "props/Register.h"

#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"
#include "props/Crate.h"
#include "props/DangerUI.h"
#include "props/DestructPart.h"
#include "props/StaticModel.h"
#include "props/Destructible.h"
#include "props/PropModel.h"
#include "props/Throwable.h"

void RegisterPropTypes() {
  TypeRegistry::RegisterComponent<PropModel>();
  TypeRegistry::RegisterComponent<Destructible>();
  TypeRegistry::RegisterComponent<DestructPart>();
  TypeRegistry::RegisterComponent<Throwable>();
  TypeRegistry::RegisterComponent<Crate>();
  TypeRegistry::RegisterComponent<DangerUI>();
  TypeRegistry::RegisterComponent<StaticModel>();
  // Bound in scene data: the thrown channel's listener shows the warning.
  Operations::Register<DangerUI>("Show", &DangerUI::Show);
  // The string is the lookup key, separate from the method's own name: changing it breaks every
  // reference made by the old one.
  Operations::Register<Crate>("Go", &Crate::Go);
}
