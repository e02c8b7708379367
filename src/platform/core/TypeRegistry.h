// Component and data-asset types by name, so data can name them ("Rigidbody",
// "GameConfig"). Each subsystem lists its types in its Register.cpp; the app and
// tests call those functions. Registering twice is harmless.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

class Component;
class Asset;

namespace TypeRegistry {
using ComponentFactory = std::unique_ptr<Component> (*)();
using AssetFactory = std::unique_ptr<Asset> (*)();

void AddComponentType(const char* name, ComponentFactory f);
void AddAssetType(const char* name, AssetFactory f);

template <class T>
void RegisterComponent() {
  AddComponentType(T::StaticTypeName(), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
}
template <class T>
void RegisterAsset() {
  AddAssetType(T::StaticTypeName(), []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); });
}

// nullptr when the name is not registered.
std::unique_ptr<Component> CreateComponent(const std::string& name);
std::unique_ptr<Asset> CreateAsset(const std::string& name);
bool IsComponentType(const std::string& name);
bool IsAssetType(const std::string& name);
std::vector<std::string> ComponentTypeNames();
std::vector<std::string> AssetTypeNames();
}  // namespace TypeRegistry
