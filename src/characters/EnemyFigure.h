// Dresses an enemy in a voxel figure when the enemy is created: the figure's mesh
// and armature go under the enemy's object, an animator drives them, and every part
// object gets its BodyPart (with its voxel pile and the parts hanging on it), every
// weak-spot extra its WeakSpot. The VoxelColorCharacter on the same object then finds
// them at its set-up. This is how enemy templates are built on the figures.
#pragma once

#include "platform/core/Component.h"

class AnimatorStateMachine;
class FigureDescription;

class EnemyFigure : public Component {
  CS_OBJECT(EnemyFigure)

 public:
  AssetRef<FigureDescription> figure;
  AssetRef<AnimatorStateMachine> stateMachine;
  // Torso, head and upper limbs take these along when they go.
  bool torsoCarriesHeadAndArms = true;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // The animator this enemy gets at its creation calls the named state machine's
  // events on this object, so each event's operation must be on one of its
  // components (an authored Animator here, running its own machine, checks itself).
  void CollectProblems(std::vector<std::string>& out) const override;

  bool dressed() const { return _dressed; }

 private:
  bool _dressed = false;
};
