// The 32 named layers. Built-in names fill the low slots; the game's own layers are
// named in data (assets/Layers.json) or by the app at start-up.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/core/Fields.h"

namespace Layers {
inline constexpr int Count = 32;
// -1 when no layer has that name.
int NameToLayer(const std::string& name);
const std::string& LayerToName(int layer);  // "" for an unnamed layer
void SetName(int layer, const std::string& name);
// Back to the built-in table: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
void ResetToDefaults();
// The mask of the named layers; unknown names add nothing.
LayerMask GetMask(std::initializer_list<const char*> names);
}  // namespace Layers
