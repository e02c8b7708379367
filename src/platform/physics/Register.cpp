/*
 * Hands the rigid body, the four collider components and the collision mesh to TypeRegistry.
 * CollisionMesh goes through the asset call, the others through the component call; a further
 * physics type needs its own line here.
 */
#include "platform/physics/Register.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

void RegisterPhysicsTypes() {
  TypeRegistry::RegisterComponent<Rigidbody>();
  TypeRegistry::RegisterComponent<BoxCollider>();
  TypeRegistry::RegisterComponent<SphereCollider>();
  TypeRegistry::RegisterComponent<CapsuleCollider>();
  TypeRegistry::RegisterComponent<MeshCollider>();
  TypeRegistry::RegisterAsset<CollisionMesh>();
}
