// Data assets: plain typed records authored one per JSON file (variables, colours,
// configurations, themes, the registry Index ...) or made at run time (material
// copies, generated meshes). Assets live until the Engine shuts down.
#pragma once

#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"

class Asset : public Object {
 public:
  static constexpr const char* StaticTypeName() { return "Asset"; }
  // The authored fields, in declaration order.
  virtual void Fields(FieldVisitor& v) {}
  // Called after the fields were loaded from data (and after a deep copy).
  virtual void OnAfterDeserialize() {}
  // Called before the fields are written out (state dumps); does nothing by default.
  virtual void OnBeforeSerialize() {}

  // Where it came from, relative to assets/ ("colors/red.json"); empty when made in code.
  std::string assetPath;
};
