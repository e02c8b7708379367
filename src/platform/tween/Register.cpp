/*
 * Makes TweenAnimation known to the type registry and lists its four playback methods as
 * operations that can be called by name; calls after the first return at once.
 */
#include "platform/tween/Register.h"

#include "platform/core/Operations.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenAnimation.h"

void RegisterTweenTypes() {
  static bool registered = false;  // operations would otherwise be listed twice
  if (registered) return;
  registered = true;
  TypeRegistry::RegisterComponent<TweenAnimation>();
  Operations::Register<TweenAnimation>("Play", &TweenAnimation::Play);
  Operations::Register<TweenAnimation>("Pause", &TweenAnimation::Pause);
  Operations::Register<TweenAnimation>("Rewind", &TweenAnimation::Rewind);
  Operations::Register<TweenAnimation>("Restart", &TweenAnimation::Restart);
}
