/*
 * Gives an object a box collider of the given size, either solid or trigger.
 */
#include "figures/FigurePhysics.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

void FigurePhysics::AddBoxCollider(GameObject* g, const Vec3& size, bool isTrigger) {
  auto* box = g->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = isTrigger;
}
