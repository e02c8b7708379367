// A civilian the player must save. It flocks with the others in the scene's crowd
// area, looking every two seconds for the nearest enemy to choose between fleeing,
// strolling and standing; a few run straight ahead instead. An enemy body part
// touching it kills it, under grace rules that keep the first and the last villagers
// alive for a while.
#pragma once

#include "platform/core/GameObject.h"

class Animator;
class CrowdAgent;
class EventChannel;
class FeedbackPlayer;

class Villager : public Behaviour {
  CS_OBJECT(Villager)

 public:
  // Per level: reset by the game loop for every scene.
  static inline int VillagersSpawned = 0;
  static inline int VillagersKilled = 0;
  static inline double LastVillagerKilledTime = -1.0;  // game time
  static inline double StartPlayTime = -1.0;          // game time; -1 before the first touch

  Ref<GameObject> helpText;
  AssetRef<EventChannel> villagerDieEvent;
  bool paused = false;
  // Death effects; keep them outside the villager's object, which is switched off as
  // it dies (and that stops a feedback's delayed steps).
  Ref<FeedbackPlayer> deathFeedback;
  // Played when the villager celebrates a won level (optional).
  Ref<FeedbackPlayer> savedFeedback;
  // Played as the villager starts to flee from an enemy (a scream; optional).
  Ref<FeedbackPlayer> fleeFeedback;
  // A positive speed makes a runner that goes straight ahead instead of flocking.
  float autoRunSpeed = 0.f;
  float autoDestroyTime = 0.f;  // s an auto runner runs before it is removed

  // Key of the animator's "Victory" bool.
  static const int Victory;

  // Enemies closer than this make a villager flee.
  static constexpr float kFleeDistance = 12.f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;

  void Die();
  void CheckDistance();
  void Celebrate();

  bool dead() const { return _dead; }
  bool fleeing() const { return _fleeing; }
  float NearestEnemyDistance() const;

 private:
  void ShowHelp();
  void HideHelp();
  void SetSpeed(float s);
  void SetThrottle(float t);

  Ref<CrowdAgent> _agent;
  Ref<Animator> _animator;
  double _checkDistanceTime = -1.0;
  bool _dead = false;
  bool _fleeing = false;
  double _startTime = -1.0;
  double _showHelpTime = -1.0;
};

// Keeps the help bubbles few and readable: a third one hides itself, and one close to
// the camera is drawn at half size.
class VillagerReactionBubble : public Behaviour {
  CS_OBJECT(VillagerReactionBubble)

 public:
  void Awake() override;
  void OnEnable() override;

 private:
  Vec3 _startScale{1.f};
};
