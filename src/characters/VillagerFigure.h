// Dresses a villager in a voxel figure when it is created: the figure's mesh and
// armature go under the villager's object and an animator runs the villager state
// machine on them, so the Villager found beside it drives the figure's clips. A
// villager has no parts to shoot off: the figure's part colliders and voxel piles are
// taken off again, and the villager keeps its one trigger volume.
#pragma once

#include "platform/core/Component.h"

class AnimatorStateMachine;
class FigureDescription;

class VillagerFigure : public Component {
  CS_OBJECT(VillagerFigure)

 public:
  AssetRef<FigureDescription> figure;
  // The figure's own (the villager machine for a villager figure) when not named.
  AssetRef<AnimatorStateMachine> stateMachine;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void CollectProblems(std::vector<std::string>& out) const override;

  bool dressed() const { return _dressed; }

 private:
  bool _dressed = false;
};
