// Copies authored fields between two objects of the same type through their Fields()
// lists, remapping references: a reference to a key of `remap` becomes its value.
// Instantiate() uses it for deep copies; the data layer for template overrides.
#pragma once

#include <functional>
#include <unordered_map>

#include "platform/core/Fields.h"

using RemapTable = std::unordered_map<const Object*, Object*>;

void CopyFields(const std::function<void(FieldVisitor&)>& visitSource,
                const std::function<void(FieldVisitor&)>& visitDestination, const RemapTable& remap);
