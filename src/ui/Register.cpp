/*
 * Enters the interface components in the type registry and gives two of their methods names under
 * which they can be invoked as operations. Both happen in one function, but only the operations
 * are held to a single registration.
 */
#include "ui/Register.h"

#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"
#include "ui/AutoDestroy.h"
#include "ui/CameraBillboard.h"
#include "ui/Clickable.h"
#include "ui/ClickableWithFeedback.h"
#include "ui/ClipToRange.h"
#include "ui/PlayChildFeedbackByName.h"
#include "ui/InterfaceScale.h"
#include "ui/ScreenAnchor.h"
#include "ui/ScreenCover.h"
#include "ui/ScreenFit.h"
#include "ui/Spinning.h"
#include "ui/UIScreenFader.h"
#include "ui/UpdateTextFromVariable.h"

void RegisterUiTypes() {
  TypeRegistry::RegisterComponent<ScreenAnchor>();
  TypeRegistry::RegisterComponent<InterfaceScale>();
  TypeRegistry::RegisterComponent<ScreenCover>();
  TypeRegistry::RegisterComponent<ScreenFit>();
  TypeRegistry::RegisterComponent<ClipToRange>();
  TypeRegistry::RegisterComponent<CameraBillboard>();
  TypeRegistry::RegisterComponent<Spinning>();
  TypeRegistry::RegisterComponent<AutoDestroy>();
  TypeRegistry::RegisterComponent<UpdateTextFromVariable>();
  TypeRegistry::RegisterComponent<PlayChildFeedbackByName>();
  TypeRegistry::RegisterComponent<Clickable>();
  TypeRegistry::RegisterComponent<ClickableWithFeedback>();
  TypeRegistry::RegisterComponent<UIScreenFader>();
  // The component registrations above run on every call; this flag stops a second call from
  // registering the operations again. It is a plain static without a lock, so calls must not
  // overlap on different threads.
  static bool registered = false;
  if (registered) return;
  registered = true;
  Operations::Register<UIScreenFader>("Fade", &UIScreenFader::Fade);
  Operations::Register<PlayChildFeedbackByName>("PlayChildFeedback", &PlayChildFeedbackByName::PlayChildFeedback);
}
