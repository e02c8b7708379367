// Switches its own object on or off when scene data calls it: an event channel's
// listener shows the win or fail message this way.
#pragma once

#include "platform/core/Component.h"

class ActiveSwitch : public Component {
  CS_OBJECT(ActiveSwitch)

 public:
  void Show();
  void Hide();
};
