#include "characters/VillagerFigure.h"

#include <algorithm>

#include "characters/EnemyFigure.h"
#include "figures/FigureDescription.h"
#include "figures/VoxelPile.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorStateMachine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void VillagerFigure::Fields(FieldVisitor& v) {
  Visit(v, "figure", figure);
  Visit(v, "stateMachine", stateMachine);
}

void VillagerFigure::CollectProblems(std::vector<std::string>& out) const {
  if (const AnimatorStateMachine* sm = stateMachine.get())
    Animator::CheckEventBindings(*sm, gameObject(), "stateMachine", out);
}

void VillagerFigure::Awake() {
  if (_dressed || !figure) return;
  GameObject* root = gameObject();
  // What the villager already holds (its trigger, any authored child) stays; only
  // the figure's copies lose their colliders and piles.
  const std::vector<Transform*> before = root->transform()->children();
  if (!DressInFigure(root, *figure, stateMachine)) return;
  _dressed = true;
  for (Transform* child : std::vector<Transform*>(root->transform()->children())) {
    if (std::find(before.begin(), before.end(), child) != before.end()) continue;
    // Removed at once, not at the end of the frame: a part collider left on the
    // kinematic body for a frame would touch enemies and missiles as the villager.
    for (Collider* c : child->gameObject()->GetComponentsInChildren<Collider>(true)) DestroyImmediate(c);
    for (VoxelPile* p : child->gameObject()->GetComponentsInChildren<VoxelPile>(true)) DestroyImmediate(p);
  }
}
