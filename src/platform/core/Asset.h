// Data assets: plain typed records authored one per JSON file (variables, colours,
// configurations, themes, the registry Index ...) or made at run time (material
// copies, generated meshes). Assets live until the Engine shuts down.
#pragma once

#include <string>
#include <vector>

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
  // Checks that need the whole asset (names that must match each other, other assets
  // it refers to): appends one line a problem, "place: what is wrong", the place
  // written as a field path ("states[3].transitions[0].to") or left out. The asset
  // database calls it once the fields are read, before OnAfterDeserialize(), and
  // refuses the file when anything is added. Does nothing by default.
  virtual void CollectProblems(std::vector<std::string>& out) const {}

  // Where it came from, relative to assets/ ("colors/red.json"); empty when made in code.
  std::string assetPath;
};
