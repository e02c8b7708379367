// Dresses an enemy in a voxel figure when the enemy is created: the figure's mesh
// and armature go under the enemy's object, an animator drives them, and every part
// object gets its BodyPart (with its voxel pile and the parts hanging on it), every
// weak-spot extra its WeakSpot. The VoxelColorCharacter on the same object then finds
// them at its set-up. This is how enemy templates are built on the figures.
#pragma once

#include "platform/core/Component.h"

class Animator;
class AnimatorStateMachine;
class FigureDescription;
class GameObject;

// The dressing step enemies and villagers share: copies the figure's mesh and
// armature under `root`, points the skinned mesh's bones at the copies, and gives
// `root` an animator (an existing one is kept) running `stateMachine`, or the
// figure's own machine when none is named. Returns the animator, or nullptr (with
// the figure's problems logged) when the figure cannot be built.
Animator* DressInFigure(GameObject* root, const FigureDescription& figure,
                        const AssetRef<AnimatorStateMachine>& stateMachine);

class FeedbackPlayer;

class EnemyFigure : public Component {
  CS_OBJECT(EnemyFigure)

 public:
  AssetRef<FigureDescription> figure;
  AssetRef<AnimatorStateMachine> stateMachine;
  // Torso, head and upper limbs take these along when they go.
  bool torsoCarriesHeadAndArms = true;
  // Handed to every weak spot the figure has, which plays it where it breaks
  // (optional).
  Ref<FeedbackPlayer> weakSpotBreakFeedback;
  // Handed to every body part, which plays it in its own colour where it bursts
  // (optional).
  Ref<FeedbackPlayer> partBurstFeedback;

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
