/*
 * Subscribes on enable with itself as owner, and remembers the channel it used, so disabling
 * unsubscribes there even if `channel` was reassigned in between.
 */
#include "platform/services/EventChannelListener.h"

void EventChannelListener::Fields(FieldVisitor& v) {
  Visit(v, "channel", channel);
  Visit(v, "response", response);
}

void EventChannelListener::OnEnable() {
  if (!channel) return;
  _subscribedTo = channel.get();
  _handle = channel->SubscribeArg([this](const OpArg& arg) { response.Invoke(arg); }, this);
}

void EventChannelListener::OnDisable() {
  if (_subscribedTo && _handle) _subscribedTo->Unsubscribe(_handle);
  _handle = 0;
  _subscribedTo.Reset();
}
