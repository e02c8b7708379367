/*
 * Answers a component's questions through its owning object, with null, empty or false results
 * when it has none, and passes a behaviour's switch on to the engine.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

const std::string& Component::tag() const {
  static const std::string none;
  return _gameObject ? _gameObject->tag : none;
}

bool Component::CompareTag(const std::string& t) const { return _gameObject && _gameObject->tag == t; }

bool Component::isActiveAndEnabled() const {
  return _enabled && _gameObject && !_gameObject->isPrototype() && _gameObject->activeInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
  if (_enabled == on) return;
  _enabled = on;
  GameObject* go = gameObject();
  // The flag is stored by now, so a switch made while inactive counts when ActivateTree next runs.
  if (!go || go->isPrototype() || !go->activeInHierarchy() || !Engine::HasCurrent()) return;
  if (on)
    Engine::Current().NotifyEnable(this);
  else
    Engine::Current().NotifyDisable(this);
}
