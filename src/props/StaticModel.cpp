/*
 * Copies the intact parts of a prototype onto this object once, in Awake(): box colliders if the
 * model is solid, then the child groups. Unlike PropModel, it wires nothing to other components.
 */
#include "props/StaticModel.h"

#include "figures/PropBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"

void StaticModel::Fields(FieldVisitor& v) {
  Visit(v, "model", model);
  Visit(v, "solid", solid);
  Visit(v, "castShadows", castShadows);
}

void StaticModel::Awake() {
  if (_built || !model) return;
  GameObject* proto = PropBuilder::GetPrototype(*model);  // logs why when it cannot
  if (!proto) return;
  _built = true;
  GameObject* root = gameObject();
  if (solid)
    for (BoxCollider* src : proto->GetComponents<BoxCollider>()) {
      auto* c = root->AddComponent<BoxCollider>();
      c->center = src->center;
      c->size = src->size;
    }
  // Only the looks: the broken pieces and the touch volume are for props that break.
  for (Transform* child : proto->transform()->children()) {
    const std::string& name = child->gameObject()->name;
    if (name == "DestroyedState" || name == kPropTouchVolume) continue;
    GameObject* copy = Instantiate(child->gameObject(), root->transform(), false);
    // Inactive renderers are included, so a group shown later has the right setting too. The flag
    // is set on the copy, which leaves the prototype unchanged.
    for (Renderer* r : copy->GetComponentsInChildren<Renderer>(true)) r->castShadows = castShadows;
  }
}
