// The enemy: one skinned voxel figure split into body parts, each with its own
// colour and sub-mesh. It runs the enemy's life: an optional drop from above at
// spawn, walking the navigation mesh towards patrol points, points of interest or
// the player, taunts, crouching while aimed at, taking on props, and what follows a
// hit (same-coloured neighbours fall with the hit part, the figure collapses once two
// or three shootable parts are left, a dead figure plays its death feedback and is
// removed 6 s later).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "characters/VoxelCharacterColorConfig.h"
#include "figures/BodyPartType.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/services/FeedbackPlayer.h"

class BodyPart;
class Material;
class SkinnedMeshRenderer;
class WeakSpot;

// One entry of the authored map from body part type to the sub-mesh showing it.
struct BodyPartToSubmeshIndex {
  BodyPartType partT = BodyPartType::Head;
  int subMeshIndex = 0;
  void Fields(FieldVisitor& v) {
    Visit(v, "partT", partT);
    Visit(v, "subMeshIndex", subMeshIndex);
  }
};

// An event without arguments that code subscribes to (the off-screen arrow listens
// for an enemy's death).
class CharacterEvent {
 public:
  using Listener = std::function<void()>;
  // Returns an id for RemoveListener.
  int AddListener(Listener l);
  void RemoveListener(int id);
  void Invoke();
  size_t listenerCount() const { return _listeners.size(); }

 private:
  std::vector<std::pair<int, Listener>> _listeners;
  int _nextId = 1;
};

class VoxelColorCharacter : public Behaviour {
  CS_OBJECT(VoxelColorCharacter)

 public:
  VoxelColorCharacter();
  ~VoxelColorCharacter() override;

  // Not authored: raised once when the enemy's death is detected.
  CharacterEvent OnDeath;

  Ref<SkinnedMeshRenderer> renderer;  // defaults to the first one among the descendants
  AssetRef<VoxelCharacterColorConfig> colorConfig;
  // Put on the sub-mesh of a destroyed part so that the part vanishes from the figure.
  AssetRef<Material> transparentMaterial;
  Ref<GameObject> armature;  // skeleton root; its first child is the root bone
  float walkSpeed = 0.f;     // units/s
  float turnSpeed = 0.f;     // degrees/s
  int numVoxelsDivider = 1;  // keep only every n-th loose voxel
  float voxelScaleMultiplier = 1.f;
  bool disableSlowMoHits = false;
  bool targetPlayer = false;
  std::vector<Ref<Transform>> patrolTargets;
  bool crouchWhenTargeted = false;
  Ref<Transform> rightHandHoldContainer;
  Ref<GameObject> alert;
  Ref<FeedbackPlayer> dieFeedback;  // death effects; optional
  // Set and cleared by the scene loop; while set the enemy does not walk.
  bool waiting = false;
  float lastAssignTargetTime = 0.f;  // game time; 0 = never
  bool loopPatrol = true;
  bool tauntAtStart = false;
  bool tauntRandomly = false;
  float spawnY = 0.f;  // 0 = no drop at spawn
  std::vector<BodyPartToSubmeshIndex> bodyPartsSubmeshIndexMap;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- liveness and queries ----
  bool isAlive() const;
  bool isAliveAndWillNotDieSoon() const;
  int getNumShootableParts() const;
  bool IsWalking() const;
  bool CanPickUp() const;
  Vec3 GetArmatureOrigin() const;
  const std::vector<Ref<BodyPart>>& bodyParts() const { return _bodyParts; }
  const std::vector<Ref<WeakSpot>>& weakSpots() const { return _weakSpots; }

  // ---- hits ----
  void HitPart(BodyPart* part, bool explode);
  void AdjustHeight();

  // ---- aim, movement and animation ----
  void SetTargeted(bool targeted);
  void UpdatePlayerPosition();
  void SetAnimationTrigger(const std::string& triggerName);
  void SetAnimatorBoolean(const std::string& name, bool value);
  void WalkPause(float pauseTime);
  void SetWalkSpeed(float newSpeed);
  void ResetWalkSpeed();

  // ---- props ----
  void SetInteractionObject(GameObject* g);
  void ResetInteractionObject();
  bool HasInteractionObject();
  void AnimationTriggerContextAction();

  // ---- materials ----
  void SetUpMaterials();
  void PreviewMaterials();

  // State the scene loop, the helpers and tests read.
  bool crouching() const { return _crouching; }
  bool falling() const { return _falling; }
  bool waitingToFall() const { return _waitingToFall; }
  bool deadDetected() const { return _deadDetected; }
  bool isTargetingPlayerNow() const { return _isTargetingPlayerNow; }
  bool materialsInited() const { return _materialsInited; }
  float speed() const { return _speed; }
  float startWalkSpeed() const { return _startWalkSpeed; }
  float startY() const { return _startY; }
  int patrolTargetIndex() const { return _patrolTargetIndex; }
  const Vec3& targetPos() const { return _targetPos; }
  GameObject* currentInteractionObject() const { return _currentInteractionObject.get(); }
  const std::map<BodyPartType, int>& bodyPartSubmeshIndexMap() const { return _bodyPartSubmeshIndexMap; }
  // The navigation agent and the animator found on the object (either may be absent).
  NavMeshAgent* navMeshAgent() const { return _navMeshAgent.get(); }
  Animator* animator() const { return _animator.get(); }

  // The hash of the animation parameter "Speed", computed once for the class.
  static int SpeedCached;

 private:
  void AssignTarget();
  void StartFall();
  void MarkWithSymbol(BodyPart* part, ColorSymbol symbol);
  void CollapseCheck();
  void CheckHeldProp();
  void AssignMaterialToSubmesh(BodyPartType b, int submeshIndex, bool indestructible, bool preview);
  void BuildSubmeshIndexMap();
  void SetMaterialOnSubmesh(int submeshIndex, Material* m);
  bool PatrolApplies() const;
  void SetAgentBaseOffset(float y);
  float AgentBaseOffset() const;
  void HideAlert();
  void ThinVoxels();
  // Runs `fn` after `seconds` on `clock`, unless this enemy is gone by then.
  void After(float seconds, Clock clock, std::function<void()> fn);

  double _targetedTime = 0.0;
  double _untargetedTime = 0.0;
  bool _crouching = false;
  bool _isTargetingPlayerNow = false;
  int _patrolTargetIndex = 0;
  std::vector<Ref<BodyPart>> _bodyParts;
  std::vector<Ref<WeakSpot>> _weakSpots;
  Ref<Animator> _animator;
  float _speed = 0.f;
  Vec3 _targetPos{0.f};
  bool _walkPause = false;
  bool _materialsInited = false;
  Ref<NavMeshAgent> _navMeshAgent;
  bool _waitingToFall = false;
  double _startTime = 0.0;  // real time
  std::map<BodyPartType, int> _bodyPartSubmeshIndexMap;
  bool _deadDetected = false;
  float _startY = 0.f;
  double _nextRandomTaunt = -1.0;
  bool _falling = false;
  float _startWalkSpeed = 0.f;
  Ref<GameObject> _currentInteractionObject;
  double _gotInteractionObjectTime = -1.0;  // real time
  // Triggers fired and not yet reset, so a second fire while one is pending is ignored.
  std::vector<std::string> _pendingTriggers;
};
