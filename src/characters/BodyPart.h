// One shootable piece of an enemy's figure. Intact, it is a sub-mesh of the enemy's
// skinned mesh and a collider on its bone; destroyed, its sub-mesh turns transparent
// and a hidden pile of loose voxels bursts out of it. Parts that hang on it follow
// after short delays, and a few seconds later the fallen voxels are frozen and
// merged into one mesh.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "characters/ShootablePart.h"
#include "figures/BodyPartType.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

class FeedbackPlayer;
class Material;
class VoxelColorCharacter;
class VoxelPile;

class BodyPart : public ShootablePart {
  CS_OBJECT(BodyPart)

 public:
  BodyPartType bodyPartType = BodyPartType::Head;
  // When set, this part stands in for that part: hits are passed on and this one vanishes.
  Ref<BodyPart> impostorPart;
  bool indestructible = false;
  // The voxel pile of the destroyed part: a copy of `destroyedPrefab` made at
  // creation, or, without a prefab, the pile object the figure already carries.
  Ref<GameObject> destroyedState;
  Ref<GameObject> destroyedPrefab;
  // Parts that fall when this one is destroyed (for an upper arm: its lower arm).
  std::vector<Ref<BodyPart>> dependentParts;
  // Height correction the owner applies while this part is still shootable; 0 = none.
  float minCharacterYPos = 0.f;
  std::string lostPartAnimatorPropertyName;
  float animationPropertyDelay = 0.f;  // s of real time
  float dependentPartsDelay = 0.f;     // s, added to each dependent part's delay
  // Played where the part stood, in the part's colour, as it bursts or falls apart
  // (sparks and dust besides the voxels; the figure hands its own to every part).
  Ref<FeedbackPlayer> burstFeedback;

  // Run-time state, not authored:
  // The owner's sub-mesh showing this part; written by the owner's material set-up.
  int subMeshIndex = 0;
  // Destruction scheduled (as a dependent part, or every part once the head is hit).
  bool willBeDestroyedSoon = false;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider* other) override;

  void Hit(bool secondaryHit);
  void DestroyPart(bool explode);
  void AssignMaterial(const Color& c, Material* mat);
  bool IsShootable() const;
  bool IsShootableOrIndestructible() const;
  bool IsCandidateForColor() const override;
  bool IsDestroyed() const { return _isDestroyed; }
  VoxelColorCharacter* Character() const;
  void SetTargeted(bool targeted);

  Material* voxelMaterial() const;
  // Voxels not yet released by the burst.
  size_t voxelsWaiting() const { return _voxelsToActivate.size(); }
  // The merged mesh of the fallen voxels, once the freeze has run.
  GameObject* frozenObject() const { return _frozen.get(); }

  // Removes the part's own collider (a part that can no longer be hit or touch props).
  void DisableCollider();

  // Loose voxels release at most this many a step, a step every kBurstInterval s.
  static constexpr int kBurstBatch = 200;
  static constexpr float kBurstInterval = 0.025f;
  // Loose voxels stay at least this far from the camera across the ground.
  static constexpr float kEyeClearance = 1.5f;

 private:
  void BurstStep();
  static void FreezeAndMerge(GameObject* destroyedState, VoxelPile* pile, const std::string& frozenName,
                             Material* material);
  void After(float seconds, Clock clock, std::function<void()> fn);

  Ref<VoxelColorCharacter> _character;
  // The loose voxels still waiting in the burst queue, by their index in the pile.
  std::vector<int> _voxelsToActivate;
  Ref<VoxelPile> _pile;
  bool _isExploding = false;
  AssetRef<Material> _voxelMaterial;
  bool _isDestroyed = false;
  Ref<GameObject> _frozen;
};
