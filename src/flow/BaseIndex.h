// Registry assets loaded on first use from the assets folder by their type name
// ("Index.json" for Index). A missing asset reads empty, silently, and the next call
// tries again.
#pragma once

#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"

class BaseIndex : public Asset {
 protected:
  template <class T>
  static T* GetOrLoad(AssetRef<T>& slot) {
    if (!slot) slot = dynamic_cast<T*>(Engine::Current().LoadAsset(std::string(T::StaticTypeName()) + ".json"));
    return slot.get();
  }
};
