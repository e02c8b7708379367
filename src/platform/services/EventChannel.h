// Event channels: data assets that broadcast an event to whoever listens, so that
// scene data can wire "the level was won" to "show the win screen" without the two
// knowing each other. EventChannel carries nothing, ColorEventChannel a colour,
// ObjectEventChannel a scene object.
//
// A listener subscribes with a function and, usually, its owner; it gets a handle to
// unsubscribe with. A listener whose owner is destroyed is dropped without being
// called. Listeners run in subscription order; one that subscribes during a Raise
// hears the next Raise, one that unsubscribes during a Raise is not called after.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Operations.h"

class GameObject;

using ListenerHandle = uint32_t;  // 0 is none

// What every channel offers to a listener that does not know the channel's value type
// (EventChannelListener): the value, if any, comes as an operation argument.
class EventChannelBase : public Asset {
 public:
  static constexpr const char* StaticTypeName() { return "EventChannelBase"; }
  virtual ListenerHandle SubscribeArg(std::function<void(const OpArg&)> fn, Object* owner) = 0;
  virtual void Unsubscribe(ListenerHandle h) = 0;
  virtual int listenerCount() const = 0;
  // Times raised since it was loaded (the state dump and tests).
  int raiseCount() const { return _raiseCount; }

 protected:
  int _raiseCount = 0;
};

// The listener list behind a channel whose event carries Args.
template <class... Args>
class ChannelListeners {
 public:
  ListenerHandle Add(std::function<void(Args...)> fn, Object* owner) {
    const ListenerHandle h = ++_next;
    _entries.push_back({h, std::move(fn), RefBase(owner), owner != nullptr});
    return h;
  }
  void Remove(ListenerHandle h) {
    for (auto& e : _entries)
      if (e.handle == h) e.handle = 0;
    if (_raising == 0) Compact();
  }
  void Raise(Args... args) {
    ++_raising;
    const size_t n = _entries.size();  // later subscribers wait for the next raise
    for (size_t i = 0; i < n; ++i) {
      if (_entries[i].handle == 0) continue;
      if (_entries[i].hasOwner && !_entries[i].owner.GetObject()) {
        _entries[i].handle = 0;  // its owner is gone
        continue;
      }
      // A copy: the listener may unsubscribe itself (or others) while it runs.
      std::function<void(Args...)> fn = _entries[i].fn;
      fn(args...);
    }
    --_raising;
    if (_raising == 0) Compact();
  }
  int Count() const {
    int n = 0;
    for (const auto& e : _entries)
      if (e.handle != 0 && (!e.hasOwner || e.owner.GetObject())) ++n;
    return n;
  }

 private:
  struct Entry {
    ListenerHandle handle;
    std::function<void(Args...)> fn;
    RefBase owner;
    bool hasOwner;
  };
  void Compact() {
    std::erase_if(_entries, [](const Entry& e) { return e.handle == 0 || (e.hasOwner && !e.owner.GetObject()); });
  }
  std::vector<Entry> _entries;
  ListenerHandle _next = 0;
  int _raising = 0;
};

class EventChannel : public EventChannelBase {
  CS_OBJECT(EventChannel)

 public:
  void Raise();
  ListenerHandle Subscribe(std::function<void()> fn, Object* owner = nullptr);
  ListenerHandle SubscribeArg(std::function<void(const OpArg&)> fn, Object* owner) override;
  void Unsubscribe(ListenerHandle h) override { _listeners.Remove(h); }
  int listenerCount() const override { return _listeners.Count(); }

 private:
  ChannelListeners<> _listeners;
};

class ColorEventChannel : public EventChannelBase {
  CS_OBJECT(ColorEventChannel)

 public:
  void Raise(const Color& color);
  ListenerHandle Subscribe(std::function<void(const Color&)> fn, Object* owner = nullptr);
  ListenerHandle SubscribeArg(std::function<void(const OpArg&)> fn, Object* owner) override;
  void Unsubscribe(ListenerHandle h) override { _listeners.Remove(h); }
  int listenerCount() const override { return _listeners.Count(); }

 private:
  ChannelListeners<const Color&> _listeners;
};

class ObjectEventChannel : public EventChannelBase {
  CS_OBJECT(ObjectEventChannel)

 public:
  void Raise(GameObject* object);
  ListenerHandle Subscribe(std::function<void(GameObject*)> fn, Object* owner = nullptr);
  ListenerHandle SubscribeArg(std::function<void(const OpArg&)> fn, Object* owner) override;
  void Unsubscribe(ListenerHandle h) override { _listeners.Remove(h); }
  int listenerCount() const override { return _listeners.Count(); }

 private:
  ChannelListeners<GameObject*> _listeners;
};
