// Wires an event channel to authored calls in scene data: while the listener is
// enabled, every Raise of `channel` runs `response`. A colour or object channel hands
// its value to calls that have no fixed argument.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Operations.h"
#include "platform/services/EventChannel.h"

class EventChannelListener : public Behaviour {
  CS_OBJECT(EventChannelListener)

 public:
  AssetRef<EventChannelBase> channel;
  EventResponse response;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<EventChannelBase> _subscribedTo;
  ListenerHandle _handle = 0;
};
