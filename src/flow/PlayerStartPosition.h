// Marks a stand: its transform gives where the player stands in a segment and which
// way it faces. No behaviour.
#pragma once

#include "platform/core/Component.h"

class PlayerStartPosition final : public Component {
  CS_OBJECT(PlayerStartPosition)
};
