/*
 * Maps type names to factory functions in two separate tables, one for components and one for
 * assets, so the same name may stand in both. Registering stores a plain function pointer, and
 * creating looks it up and calls it, handing ownership to the caller. The tables are built on
 * first use, which lets registration run during static initialisation.
 */
#include "platform/core/TypeRegistry.h"

#include <map>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace {
std::map<std::string, TypeRegistry::ComponentFactory>& components() {
  static std::map<std::string, TypeRegistry::ComponentFactory> m;
  return m;
}
std::map<std::string, TypeRegistry::AssetFactory>& assets() {
  static std::map<std::string, TypeRegistry::AssetFactory> m;
  return m;
}
}  // namespace

void TypeRegistry::AddComponentType(const char* name, ComponentFactory f) { components()[name] = f; }
void TypeRegistry::AddAssetType(const char* name, AssetFactory f) { assets()[name] = f; }

std::unique_ptr<Component> TypeRegistry::CreateComponent(const std::string& name) {
  auto it = components().find(name);
  return it == components().end() ? nullptr : it->second();
}
std::unique_ptr<Asset> TypeRegistry::CreateAsset(const std::string& name) {
  auto it = assets().find(name);
  return it == assets().end() ? nullptr : it->second();
}
bool TypeRegistry::IsComponentType(const std::string& name) { return components().count(name) != 0; }
bool TypeRegistry::IsAssetType(const std::string& name) { return assets().count(name) != 0; }
// The names come out sorted, because std::map iterates in key order.
std::vector<std::string> TypeRegistry::ComponentTypeNames() {
  std::vector<std::string> out;
  for (auto& [k, v] : components()) out.push_back(k);
  return out;
}
std::vector<std::string> TypeRegistry::AssetTypeNames() {
  std::vector<std::string> out;
  for (auto& [k, v] : assets()) out.push_back(k);
  return out;
}
