// State dumps: any object's authored fields as JSON text, in the same shapes the
// loader reads (references as {"ref": "Root/Child"} or {"asset": "path.json"}).
#pragma once

#include <string>

class Object;
class GameObject;

// A component or data asset: {"type": "GameConfig", "fields": {...}}. A GameObject:
// its whole tree as a template would author it (name, tag, layer, active, transform,
// components, children). `indent` < 0 writes one line.
std::string DumpFieldsJson(Object* object, int indent = -1);
