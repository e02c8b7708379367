/*
 * Hands the type registry the navigation types by class: four go in as components, while
 * NavMeshData goes through the separate call for assets.
 */
#include "platform/nav/Register.h"

#include "platform/core/TypeRegistry.h"
#include "platform/nav/CrowdAgent.h"
#include "platform/nav/CrowdArea.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshSource.h"

void RegisterNavTypes() {
  TypeRegistry::RegisterComponent<NavMeshAgent>();
  TypeRegistry::RegisterComponent<NavMeshSource>();
  TypeRegistry::RegisterComponent<CrowdArea>();
  TypeRegistry::RegisterComponent<CrowdAgent>();
  TypeRegistry::RegisterAsset<NavMeshData>();
}
