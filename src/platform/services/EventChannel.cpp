/*
 * Sends events that carry nothing, a colour or a game object to their subscribed listeners. A
 * raise is counted before the listeners run, so the count already includes it during their calls.
 * Listeners that take an OpArg are wrapped in a lambda that packs the event's value, so one kind
 * of callback can serve all three channels.
 */
#include "platform/services/EventChannel.h"

#include "platform/core/GameObject.h"

void EventChannel::Raise() {
  ++_raiseCount;
  _listeners.Raise();
}
ListenerHandle EventChannel::Subscribe(std::function<void()> fn, Object* owner) {
  return _listeners.Add(std::move(fn), owner);
}
ListenerHandle EventChannel::SubscribeArg(std::function<void(const OpArg&)> fn, Object* owner) {
  // There is no value to pass on, so the listener gets a default OpArg.
  return _listeners.Add([fn = std::move(fn)] { fn(OpArg{}); }, owner);
}

void ColorEventChannel::Raise(const Color& color) {
  ++_raiseCount;
  _listeners.Raise(color);
}
ListenerHandle ColorEventChannel::Subscribe(std::function<void(const Color&)> fn, Object* owner) {
  return _listeners.Add(std::move(fn), owner);
}
ListenerHandle ColorEventChannel::SubscribeArg(std::function<void(const OpArg&)> fn, Object* owner) {
  return _listeners.Add([fn = std::move(fn)](const Color& c) { fn(OpArg{c}); }, owner);
}

void ObjectEventChannel::Raise(GameObject* object) {
  ++_raiseCount;
  _listeners.Raise(object);
}
ListenerHandle ObjectEventChannel::Subscribe(std::function<void(GameObject*)> fn, Object* owner) {
  return _listeners.Add(std::move(fn), owner);
}
ListenerHandle ObjectEventChannel::SubscribeArg(std::function<void(const OpArg&)> fn, Object* owner) {
  // The cast makes OpArg start from the base Object pointer; it needs the full GameObject type,
  // hence the include above.
  return _listeners.Add([fn = std::move(fn)](GameObject* g) { fn(OpArg{static_cast<Object*>(g)}); }, owner);
}
