/*
 * Runs a villager from its start to its death or celebration. Update drives it: a flocking
 * villager measures its distance to the enemies about every two seconds and sets the crowd agent's
 * throttle and the animator's speed from it, while a runner moves its own transform forward.
 * OnTriggerEnter decides whether the touch of an enemy part kills, using static counters and times
 * shared by the villagers, and Die updates them. StartPlayTime has to be set from outside before a
 * touch can kill.
 */
#include "characters/Villager.h"

#include "characters/BodyPart.h"
#include "characters/VoxelColorCharacter.h"
#include "flow/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/nav/CrowdAgent.h"
#include "platform/nav/CrowdArea.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/services/EventChannel.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/Tween.h"

const int Villager::Victory = Animator::StringToHash("Victory");

void Villager::Fields(FieldVisitor& v) {
  Visit(v, "helpText", helpText);
  Visit(v, "villagerDieEvent", villagerDieEvent);
  Visit(v, "paused", paused);
  Visit(v, "deathFeedback", deathFeedback);
  Visit(v, "savedFeedback", savedFeedback);
  Visit(v, "fleeFeedback", fleeFeedback);
  Visit(v, "autoRunSpeed", autoRunSpeed);
  Visit(v, "autoDestroyTime", autoDestroyTime);
}

void Villager::SetSpeed(float s) {
  if (Animator* a = _animator.get()) a->SetFloat("Speed", s);
}

void Villager::SetThrottle(float t) {
  if (CrowdAgent* a = _agent.get()) a->throttle = t;
}

void Villager::Start() {
  _agent = GetComponent<CrowdAgent>();
  _animator = gameObject()->GetComponentInChildren<Animator>();
  if (autoRunSpeed > 0.5f)
    if (CrowdAgent* a = _agent.get()) a->SetEnabled(false);
  // Drawn with or without an animator, so a figure without one leaves the later draws
  // (help time, pace) where they would be.
  const float offset = Random::Range(0.f, 1.f);
  if (Animator* a = _animator.get()) a->SetFloat("Offset", offset);
  SetSpeed(0.f);
  SetThrottle(0.f);
  _dead = false;
  paused = false;
  // A runner starts paused and stands until the flag is cleared from outside; a flocking villager
  // is free to move at once.
  if (autoRunSpeed > 0.1f) {
    paused = true;
    SetSpeed(0.f);
  }
  _showHelpTime = Time::time() + Random::Range(1.f, 35.f);
  CheckDistance();
}

float Villager::NearestEnemyDistance() const {
  // Also the answer when no enemy is found: 1000 is far beyond kFleeDistance, so the villager
  // stays calm.
  float best = 1000.f;
  const Vec3 here = transform()->position();
  for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemies"))
    best = std::min(best, glm::length(e->transform()->position() - here));
  return best;
}

void Villager::CheckDistance() {
  if (autoRunSpeed > 0.f) return;
  SetThrottle(1.f);
  const bool wasFleeing = _fleeing;
  _fleeing = NearestEnemyDistance() <= kFleeDistance;
  if (_fleeing) {
    SetThrottle(1.f);
    SetSpeed(4.f);
    // One scream as the run starts, not at every look round while it lasts.
    if (FeedbackPlayer* f = fleeFeedback.get(); f && !wasFleeing) f->PlayFeedbacks();
  } else if (Random::Range(0, 10) < 8) {
    // The integer draw gives 0 to 9, so 0 to 7 stand still (eight times in ten) and 8 or 9 stroll.
    SetThrottle(0.f);
    SetSpeed(0.f);
  } else {
    SetThrottle(0.4f);
    SetSpeed(1.6f);
  }
  _checkDistanceTime = Time::time();
}

void Villager::Update() {
  if (!_dead) {
    if (Time::time() > _showHelpTime) ShowHelp();
    if (!paused) {
      if (autoRunSpeed <= 0.f) {
        if (Time::time() - _checkDistanceTime > 2.f) CheckDistance();
        return;
      }
      // The run is timed from the first unpaused frame, not from Start, so time spent waiting does
      // not count towards autoDestroyTime.
      if (_startTime < 0.f) {
        _startTime = Time::time();
        SetSpeed(autoRunSpeed);
      }
      transform()->SetPosition(transform()->position() + transform()->forward() * autoRunSpeed * Time::deltaTime());
      // An autoDestroyTime of 0.1 or less means the runner is not removed by time.
      if (autoDestroyTime > 0.1f && Time::time() - _startTime > autoDestroyTime) Destroy(gameObject());
      return;
    }
  }
  // Reached only when dead or paused, as both moving branches return above. Repeating the stop
  // each frame overrides a throttle set before the pause.
  if (CrowdAgent* a = _agent.get(); a && a->enabled()) {
    a->throttle = 0.f;
    SetSpeed(0.f);
  }
}

void Villager::ShowHelp() {
  // Set before the null check, so a villager without a bubble does not try again every frame. The
  // next show is at least 5 s away and a bubble lasts at most 3 s, so one is hidden before the
  // next is due.
  _showHelpTime = Time::time() + Random::Range(5.f, 35.f);
  GameObject* help = helpText.get();
  if (!help) return;
  help->SetActive(true);
  Tween::Delay(this, Random::Range(1.5f, 3.f), Clock::Scaled, [this] { HideHelp(); });
}

void Villager::HideHelp() {
  if (GameObject* h = helpText.get()) h->SetActive(false);
}

void Villager::Celebrate() {
  if (Animator* a = _animator.get()) a->SetBool(Victory, true);
  if (FeedbackPlayer* f = savedFeedback.get(); f && !_dead) f->PlayFeedbacks();
  // Stops the walking in Update and makes OnTriggerEnter ignore later touches, so a celebrating
  // villager is not killed by one.
  paused = true;
  if (GameObject* h = helpText.get()) Destroy(h);
}

void Villager::OnTriggerEnter(Collider* other) {
  if (_dead || paused || StartPlayTime < 0.f || !other) return;
  const double now = Time::time();
  if (now - StartPlayTime < 5.f) return;
  // Touches kill at most one villager a second; the first test skips this while nobody has been
  // killed yet (-1).
  if (LastVillagerKilledTime > 0.f && now - LastVillagerKilledTime < 1.f) return;
  const int level = GameManager::Instance()->LevelIndex;
  // Gives 2, 3 or 4 as levels go by. Level 4 gives 4 % 3 + 2 = 3: with 10 spawned and 7 killed,
  // three are left and a touch can still kill; at 8 killed, two are left and are spared until 40 s
  // of play.
  const int keepAlive = level % 3 + 2;
  if (VillagersSpawned - VillagersKilled < keepAlive && now - StartPlayTime < 40.f) return;
  BodyPart* part = other->gameObject()->GetComponent<BodyPart>();
  if (!part) return;
  Die();
  if (Random::Range(0, 10) >= 8)
    if (VoxelColorCharacter* enemy = part->Character(); enemy && !enemy->HasInteractionObject())
      enemy->SetAnimationTrigger("Stomping");
}

void Villager::Die() {
  // Death can come from a touch or from the named operation; this guard keeps it from being
  // counted and announced twice.
  if (_dead) return;
  if (FeedbackPlayer* f = deathFeedback.get()) {
    f->PlayFeedbacks();
    Ref<GameObject> self(gameObject());
    // Tied to nothing: the villager's own object is switched off below.
    Tween::Delay(2.f, Clock::Unscaled, [self] {
      if (GameObject* g = self.get()) Destroy(g);
    });
  }
  // Runners are not counted among the villagers to save (the game loop counts only
  // those below 0.1 units/s), so their deaths are not counted against them either:
  // otherwise a runner's death would leave fewer "alive" than really stand, and the
  // level could be lost with villagers still standing.
  if (autoRunSpeed < 0.1f) ++VillagersKilled;
  LastVillagerKilledTime = Time::time();
  // Raised after the counters change, so a listener reads totals that include this death.
  if (EventChannel* e = villagerDieEvent.get()) e->Raise();
  _dead = true;
  if (CrowdAgent* a = _agent.get()) a->SetEnabled(false);
  gameObject()->SetActive(false);
}

// OnEnable scales from this stored size, not from the current one; otherwise a bubble shown twice
// near the camera would shrink to a half and then to a quarter.
void VillagerReactionBubble::Awake() { _startScale = transform()->localScale(); }

void VillagerReactionBubble::OnEnable() {
  if (FindObjectsOfType<VillagerReactionBubble>().size() > 2) {
    gameObject()->SetActive(false);
    return;
  }
  if (Camera* cam = Camera::main()) {
    const float d = glm::length(cam->transform()->position() - transform()->position());
    transform()->SetLocalScale(d < 40.f ? _startScale * 0.5f : _startScale);
  }
}
