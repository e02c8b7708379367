#include "characters/VoxelColorCharacter.h"

#include <algorithm>
#include <memory>

#include "characters/BodyPart.h"
#include "characters/ColorSymbolMark.h"
#include "characters/MaterialManager.h"
#include "figures/VoxelPile.h"
#include "characters/WeakSpot.h"
#include "characters/CharacterPlatform.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Tween.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "flow/Player.h"
#include "platform/nav/CrowdArea.h"  // before CrowdAgent.h, whose fields need it whole
#include "platform/nav/CrowdAgent.h"

namespace {
// The player's transform, or nullptr when the scene has no player.
Transform* FindPlayer() {
  Player* p = FindObjectOfType<Player>();
  return p ? p->transform() : nullptr;
}

// Joins the enemy's CrowdAgent, if it has one, to the scene's CrowdArea, if any.
void JoinCrowd(GameObject* enemy) {
  CrowdAgent* agent = enemy->GetComponent<CrowdAgent>();
  if (!agent) return;
  if (CrowdArea* area = FindObjectOfType<CrowdArea>()) agent->Join(area);
}
}  // namespace

int VoxelColorCharacter::SpeedCached = Animator::StringToHash("Speed");

// ---- CharacterEvent -------------------------------------------------------------

int CharacterEvent::AddListener(Listener l) {
  const int id = _nextId++;
  _listeners.emplace_back(id, std::move(l));
  return id;
}

void CharacterEvent::RemoveListener(int id) {
  std::erase_if(_listeners, [id](const auto& p) { return p.first == id; });
}

void CharacterEvent::Invoke() {
  // A listener may unsubscribe while we call it: call a copy.
  auto listeners = _listeners;
  for (auto& [id, l] : listeners)
    if (l) l();
}

// ---- data -----------------------------------------------------------------------

VoxelColorCharacter::VoxelColorCharacter() = default;
VoxelColorCharacter::~VoxelColorCharacter() = default;

void VoxelColorCharacter::Fields(FieldVisitor& v) {
  Visit(v, "renderer", renderer);
  Visit(v, "colorConfig", colorConfig);
  Visit(v, "transparentMaterial", transparentMaterial);
  Visit(v, "armature", armature);
  Visit(v, "walkSpeed", walkSpeed);
  Visit(v, "turnSpeed", turnSpeed);
  Visit(v, "numVoxelsDivider", numVoxelsDivider);
  Visit(v, "voxelScaleMultiplier", voxelScaleMultiplier);
  Visit(v, "disableSlowMoHits", disableSlowMoHits);
  Visit(v, "targetPlayer", targetPlayer);
  Visit(v, "patrolTargets", patrolTargets);
  Visit(v, "crouchWhenTargeted", crouchWhenTargeted);
  Visit(v, "rightHandHoldContainer", rightHandHoldContainer);
  Visit(v, "alert", alert);
  Visit(v, "dieFeedback", dieFeedback);
  Visit(v, "waiting", waiting);
  Visit(v, "lastAssignTargetTime", lastAssignTargetTime);
  Visit(v, "loopPatrol", loopPatrol);
  Visit(v, "tauntAtStart", tauntAtStart);
  Visit(v, "tauntRandomly", tauntRandomly);
  Visit(v, "spawnY", spawnY);
  Visit(v, "bodyPartsSubmeshIndexMap", bodyPartsSubmeshIndexMap);
}

void VoxelColorCharacter::After(float seconds, Clock clock, std::function<void()> fn) {
  Tween::Delay(this, seconds, clock, std::move(fn));
}

// ---- creation and set-up ----------------------------------------------------------

void VoxelColorCharacter::Awake() {
#ifdef __ANDROID__
  // Phones keep a third of the loose voxels and make them bigger, so a burst looks as
  // full with a third of the physics bodies.
  numVoxelsDivider = 3;
  voxelScaleMultiplier = 1.6f;
#endif
  _navMeshAgent = GetComponent<NavMeshAgent>();
  _startWalkSpeed = walkSpeed;
  _startTime = Time::unscaledTime();
}

void VoxelColorCharacter::Start() {
  if (SkinnedMeshRenderer* r = gameObject()->GetComponentInChildren<SkinnedMeshRenderer>()) renderer = r;
  _bodyParts.clear();
  for (BodyPart* p : gameObject()->GetComponentsInChildren<BodyPart>()) _bodyParts.emplace_back(p);
  _weakSpots.clear();
  for (WeakSpot* w : gameObject()->GetComponentsInChildren<WeakSpot>()) _weakSpots.emplace_back(w);

  _animator = GetComponent<Animator>();
  // A random phase, so that enemies do not move in step.
  if (_animator) _animator->SetFloat("Offset", Random::Range(0.f, 1.f));

  _speed = walkSpeed;
  ThinVoxels();
  if (!_materialsInited) SetUpMaterials();

  _targetPos = Vec3(0.f);
  _targetedTime = 0.f;

  // The agent's resting base offset, from where the enemy was placed.
  _startY = 0.2f * transform()->position().y - 0.047f;
  if (NavMeshAgent* agent = _navMeshAgent.get()) {
    agent->baseOffset = _startY;
    agent->speed = walkSpeed;
    agent->angularSpeed = turnSpeed;
  }
  JoinCrowd(gameObject());

  if (spawnY != 0.f) {
    _waitingToFall = true;
    _falling = true;
    if (_animator) _animator->SetBool("Falling", true);
    SetAgentBaseOffset(spawnY * 0.12f);
    After(0.25f, Clock::Unscaled, [this] {
      if (!waiting) StartFall();
    });
  } else {
    After(0.25f, Clock::Unscaled, [this] { AssignTarget(); });
  }

  if (tauntAtStart && !_falling) {
    After(0.1f + Random::Range(0.1f, 0.5f), Clock::Unscaled, [this] {
      SetAnimationTrigger("Battlecry");
      const float remembered = walkSpeed;
      walkSpeed = 0.f;
      After(7.f, Clock::Unscaled, [this, remembered] { walkSpeed = remembered; });
    });
  }
  if (tauntRandomly) _nextRandomTaunt = Time::time() + Random::Range(10.f, 30.f);
}

// Loose voxels stay hidden until their part bursts; on thinned settings only every
// n-th is kept, and the kept ones may be enlarged to fill the gaps.
void VoxelColorCharacter::ThinVoxels() {
  // Piles are thinned while they are still data: the dropped voxels never reach
  // the physics world.
  if (numVoxelsDivider < 2 && voxelScaleMultiplier == 1.f) return;
  for (VoxelPile* pile : gameObject()->GetComponentsInChildren<VoxelPile>(true))
    if (!pile->IsDestroying()) pile->Thin(numVoxelsDivider, voxelScaleMultiplier);
}

// ---- per frame ----------------------------------------------------------------------

void VoxelColorCharacter::Update() {
  if (!waiting && !_crouching) {
    if (_waitingToFall) StartFall();
    _speed = walkSpeed;
  } else {
    _speed = 0.f;
  }
  // Walking pauses at a crawl, not at a stop, so the walk animation keeps its phase.
  if (_walkPause) _speed = 0.11f;

  NavMeshAgent* agent = _navMeshAgent.get();
  if (agent) {
    agent->speed = _speed;
    agent->angularSpeed = _speed < 0.01f ? 0.f : turnSpeed;
  }

  if (isAlive()) {
    if (_speed > 0.f && !_waitingToFall && !_falling) {
      const float remaining = agent ? agent->remainingDistance() : 0.f;
      if (agent && agent->isOnNavMesh() && remaining < 2.f) AssignTarget();
      if (GameObject* a = alert.get()) a->SetActive(_isTargetingPlayerNow && agent && remaining < 30.f);
    }
    if (_animator) _animator->SetFloat(SpeedCached, _speed);

    const double now = Time::time();
    if (crouchWhenTargeted && _targetedTime != 0.f && !_crouching && now - _targetedTime > 0.1f) {
      if (_animator) _animator->SetBool("Crouching", true);
      _crouching = true;
    }
    if (_crouching && _targetedTime == 0.f && now - _untargetedTime > 2.f) {
      if (_animator) _animator->SetBool("Crouching", false);
      _crouching = false;
    }
  }

  if (!isAlive() && !_deadDetected) {
    _deadDetected = true;
    // The feedback is optional; the death event is not: the off-screen arrow and
    // anything else listening must hear of every death.
    if (FeedbackPlayer* fb = dieFeedback.get()) fb->PlayFeedbacks();
    OnDeath.Invoke();
    // Real time, so a dead enemy is gone on schedule even in slow motion.
    After(6.f, Clock::Unscaled, [this] {
      gameObject()->SetActive(false);
      Destroy(gameObject());
    });
  }

  CheckHeldProp();

  if (tauntRandomly && Time::time() > _nextRandomTaunt) {
    SetAnimationTrigger("Battlecry");
    _nextRandomTaunt = Time::time() + Random::Range(10.f, 60.f);
  }
}

void VoxelColorCharacter::OnDestroy() {}

// ---- the fall at spawn ----------------------------------------------------------------

void VoxelColorCharacter::StartFall() {
  _waitingToFall = false;
  const float from = AgentBaseOffset();
  // The tween drives its own value; the agent may be missing, so the value is kept
  // apart from the agent's offset and written to it when there is one.
  auto value = std::make_shared<float>(from);
  Tween::To<float>(
      this, [value] { return *value; },
      [this, value](float v) {
        *value = v;
        if (_falling && AgentBaseOffset() - _startY < 2.5f) {
          _falling = false;
          SetAnimationTrigger("Land");
          if (_animator) _animator->SetBool("Falling", false);
        }
        SetAgentBaseOffset(v);
      },
      _startY, 7.f)
      .SetSpeedBased()
      .SetEase(Ease::InSine)
      .SetClock(Clock::Scaled)
      .OnComplete([this, value] {
        SetAgentBaseOffset(*value);
        After(0.25f, Clock::Unscaled, [this] { AssignTarget(); });
      });
}

void VoxelColorCharacter::SetAgentBaseOffset(float y) {
  if (NavMeshAgent* agent = _navMeshAgent.get()) agent->baseOffset = y;
}

float VoxelColorCharacter::AgentBaseOffset() const {
  NavMeshAgent* agent = _navMeshAgent.get();
  return agent ? agent->baseOffset : 0.f;
}

// ---- destinations -----------------------------------------------------------------------

bool VoxelColorCharacter::PatrolApplies() const {
  return !patrolTargets.empty() && (_patrolTargetIndex < int(patrolTargets.size()) || loopPatrol);
}

void VoxelColorCharacter::AssignTarget() {
  NavMeshAgent* agent = _navMeshAgent.get();
  if (!agent || !agent->isOnNavMesh() || _waitingToFall || _falling) return;
  const double now = Time::time();
  if (lastAssignTargetTime > 0.f && now - lastAssignTargetTime < 1.f) return;

  if (PatrolApplies()) {
    if (patrolTargets.size() == 1 && _patrolTargetIndex > 0) {
      // A single post: the enemy walked there and stays.
      walkSpeed = 0.f;
      agent->speed = 0.f;
    }
    const Ref<Transform>& point = patrolTargets[size_t(_patrolTargetIndex) % patrolTargets.size()];
    // An empty entry in the route keeps the previous destination.
    if (Transform* p = point.get()) {
      const Vec3 pos = p->position();
      _targetPos = Vec3(pos.x, transform()->position().y, pos.z);
    }
    ++_patrolTargetIndex;
  } else if (targetPlayer) {
    if (Transform* player = FindPlayer()) {
      _targetPos = player->position();
      _isTargetingPlayerNow = true;
    }
  } else {
    std::vector<GameObject*> pois = GameObject::FindGameObjectsWithTag("POI");
    if (!pois.empty()) _targetPos = pois[size_t(Random::Range(0, int(pois.size())))]->transform()->position();
  }
  agent->SetDestination(_targetPos);
  lastAssignTargetTime = now;
}

void VoxelColorCharacter::UpdatePlayerPosition() {
  if (!PatrolApplies() && targetPlayer) {
    if (Transform* player = FindPlayer()) _targetPos = player->position();
  }
  if (NavMeshAgent* agent = _navMeshAgent.get()) agent->SetDestination(_targetPos);
}

// ---- liveness -----------------------------------------------------------------------------

bool VoxelColorCharacter::isAlive() const {
  for (const Ref<BodyPart>& p : _bodyParts)
    if (p && p->IsShootableOrIndestructible()) return true;
  for (const Ref<WeakSpot>& w : _weakSpots)
    if (w && !w->destroyed()) return true;
  return false;
}

bool VoxelColorCharacter::isAliveAndWillNotDieSoon() const {
  for (const Ref<BodyPart>& p : _bodyParts)
    if (p && p->IsShootableOrIndestructible() && !p->willBeDestroyedSoon) return true;
  for (const Ref<WeakSpot>& w : _weakSpots)
    if (w && !w->destroyed()) return true;
  return false;
}

int VoxelColorCharacter::getNumShootableParts() const {
  int n = 0;
  for (const Ref<BodyPart>& p : _bodyParts)
    if (p && p->IsShootable()) ++n;
  return n;
}

bool VoxelColorCharacter::IsWalking() const {
  int legs = 0;
  for (const Ref<BodyPart>& p : _bodyParts)
    if (p && (p->bodyPartType == BodyPartType::LegLowerLeft || p->bodyPartType == BodyPartType::LegLowerRight) &&
        p->IsCandidateForColor())
      ++legs;
  return legs == 2;
}

bool VoxelColorCharacter::CanPickUp() const {
  bool arm = false;
  int legs = 0;
  for (const Ref<BodyPart>& p : _bodyParts) {
    if (!p || !p->IsCandidateForColor()) continue;
    if (p->bodyPartType == BodyPartType::ArmUpperRight) arm = true;
    if (p->bodyPartType == BodyPartType::LegLowerLeft || p->bodyPartType == BodyPartType::LegLowerRight) ++legs;
  }
  return arm && legs > 1;
}

Vec3 VoxelColorCharacter::GetArmatureOrigin() const {
  // Without an armature the enemy's own position is the best answer.
  GameObject* a = armature.get();
  if (a && a->transform()->childCount() > 0) return a->transform()->GetChild(0)->position();
  if (a) return a->transform()->position();
  return transform()->position();
}

// ---- hits ---------------------------------------------------------------------------------

void VoxelColorCharacter::HitPart(BodyPart* part, bool explode) {
  if (!part) return;
  part->DestroyPart(explode);
  // Copy: secondary hits below may run a chain that reads the list again.
  const std::vector<Ref<BodyPart>> parts = _bodyParts;
  for (const Ref<BodyPart>& ref : parts) {
    BodyPart* bp = ref.get();
    if (!bp) continue;
    if (bp->IsShootableOrIndestructible()) {
      // A same-coloured part on which the hit part hangs falls as well, and so on
      // along the chain.
      for (const Ref<BodyPart>& dep : bp->dependentParts)
        if (dep.get() == part && bp->color == part->color) {
          bp->Hit(true);
          break;
        }
    }
    if (part->bodyPartType == BodyPartType::Head) {
      bp->willBeDestroyedSoon = true;
      HideAlert();
    }
  }
  SetMaterialOnSubmesh(part->subMeshIndex, transparentMaterial.get());
  After(1.5f, Clock::Unscaled, [this] { CollapseCheck(); });
}

void VoxelColorCharacter::HideAlert() {
  if (GameObject* a = alert.get()) {
    Destroy(a);
    alert.Reset();
  }
}

void VoxelColorCharacter::CollapseCheck() {
  const int shootable = getNumShootableParts();
  // Once the head is gone every part is marked to go, so the missiles no longer take
  // those colours: parts still standing then (legs that hang on nothing) would keep
  // the enemy alive and the level unwinnable, so the figure collapses as well.
  // A weak spot does not hold the figure up here: the gun never hands out its colour
  // once its part is marked, so an eye on a doomed head would keep the enemy for ever.
  bool standing = false;
  for (const Ref<BodyPart>& p : _bodyParts)
    standing = standing || (p && p->IsShootableOrIndestructible() && !p->willBeDestroyedSoon);
  const bool doomed = shootable > 0 && !standing;
  // With no shootable part left (the last ones went in one moment) only armour can
  // still stand: nothing could ever shoot it down, so the figure collapses too.
  if (shootable != 0 && shootable != 2 && shootable != 3 && !doomed) return;
  HideAlert();
  // Everything still standing goes, the indestructible parts too: an indestructible
  // part left hanging on nothing would keep the enemy alive for ever.
  const std::vector<Ref<BodyPart>> parts = _bodyParts;
  for (const Ref<BodyPart>& ref : parts) {
    BodyPart* bp = ref.get();
    if (!bp || !bp->IsShootableOrIndestructible()) continue;
    SetMaterialOnSubmesh(bp->subMeshIndex, transparentMaterial.get());
    bp->DestroyPart(false);
  }
  // So do the weak spots: one left on a fallen figure would keep it alive, and the gun
  // hands out no colour for a weak spot without its part.
  for (const Ref<WeakSpot>& w : _weakSpots)
    if (WeakSpot* spot = w.get(); spot && !spot->destroyed()) spot->Hit();
}

void VoxelColorCharacter::AdjustHeight() {
  float greatest = -1000.f;
  for (const Ref<BodyPart>& p : _bodyParts)
    if (p && p->IsShootable() && p->minCharacterYPos != 0.f) greatest = std::max(greatest, p->minCharacterYPos);
  if (greatest <= -1000.f) return;
  auto value = std::make_shared<float>(AgentBaseOffset());
  Tween::To<float>(
      this, [value] { return *value; },
      [this, value](float v) {
        *value = v;
        SetAgentBaseOffset(v);
      },
      greatest + _startY, 1.2f)
      .SetEase(Ease::OutBounce)
      .SetClock(Clock::Scaled);
}

// ---- aim and animation ------------------------------------------------------------------------

void VoxelColorCharacter::SetTargeted(bool targeted) {
  if (targeted) {
    _targetedTime = Time::time();
    _untargetedTime = 0.f;
  } else {
    _targetedTime = 0.f;
    _untargetedTime = Time::time();
  }
}

void VoxelColorCharacter::SetAnimationTrigger(const std::string& triggerName) {
  Animator* a = _animator.get();
  if (!a || triggerName.empty()) return;
  if (a->GetBool(triggerName)) return;  // still pending
  a->SetTrigger(triggerName);
  After(1.f, Clock::Unscaled, [this, triggerName] {
    if (Animator* an = _animator.get()) an->ResetTrigger(triggerName);
  });
}

void VoxelColorCharacter::SetAnimatorBoolean(const std::string& name, bool value) {
  if (_animator && !name.empty()) _animator->SetBool(name, value);
}

void VoxelColorCharacter::WalkPause(float pauseTime) {
  if (walkSpeed <= 0.1f) return;
  _walkPause = true;
  After(pauseTime, Clock::Unscaled, [this] { _walkPause = false; });
}

void VoxelColorCharacter::SetWalkSpeed(float newSpeed) {
  if (_startWalkSpeed > 0.f) walkSpeed = newSpeed;
}

void VoxelColorCharacter::ResetWalkSpeed() { walkSpeed = _startWalkSpeed; }

// ---- props --------------------------------------------------------------------------------------

void VoxelColorCharacter::SetInteractionObject(GameObject* g) {
  // A prop that touches the enemy while it is still settling at spawn is ignored.
  if (Time::unscaledTime() - _startTime < 0.5f) return;
  _currentInteractionObject = g;
  _gotInteractionObjectTime = Time::unscaledTime();
}

bool VoxelColorCharacter::HasInteractionObject() {
  if (!_currentInteractionObject) return false;
  if (_gotInteractionObjectTime <= 0.f) return true;
  // A prop neither used nor thrown is forgotten after a while.
  if (Time::unscaledTime() - _gotInteractionObjectTime > 8.f) {
    ResetInteractionObject();
    return false;
  }
  return true;
}

void VoxelColorCharacter::ResetInteractionObject() { _currentInteractionObject.Reset(); }

void VoxelColorCharacter::AnimationTriggerContextAction() {
  GameObject* prop = _currentInteractionObject.get();
  if (!prop) return;
  if (CharacterPlatform::IsThrowable(prop)) {
    if (CharacterPlatform::ThrowableDestroyed(prop) || !CanPickUp()) return;
    if (!CharacterPlatform::ThrowableIsPickedUp(prop)) {
      CharacterPlatform::ThrowablePickUp(prop, rightHandHoldContainer.get());
    } else if (!CharacterPlatform::ThrowableIsThrown(prop)) {
      CharacterPlatform::ThrowableThrow(prop);
      ResetInteractionObject();
    }
  } else if (CharacterPlatform::IsDestructible(prop) && !CharacterPlatform::DestructibleDestroyed(prop)) {
    CharacterPlatform::DestructibleDestruct(prop, transform()->position());
  }
}

void VoxelColorCharacter::CheckHeldProp() {
  GameObject* prop = _currentInteractionObject.get();
  if (!prop || !CharacterPlatform::IsThrowable(prop)) return;
  if (CharacterPlatform::ThrowableIsPickedUp(prop) && !CanPickUp()) {
    CharacterPlatform::ThrowableDrop(prop);
    ResetInteractionObject();
  }
}

// ---- materials ------------------------------------------------------------------------------------

void VoxelColorCharacter::BuildSubmeshIndexMap() {
  _bodyPartSubmeshIndexMap.clear();
  for (const BodyPartToSubmeshIndex& e : bodyPartsSubmeshIndexMap) _bodyPartSubmeshIndexMap.emplace(e.partT, e.subMeshIndex);
}

void VoxelColorCharacter::SetMaterialOnSubmesh(int submeshIndex, Material* m) {
  SkinnedMeshRenderer* r = renderer.get();
  // An index the renderer has no material slot for (a sub-mesh map that does not
  // fit the mesh) paints nothing.
  if (!r || !m || submeshIndex < 0 || size_t(submeshIndex) >= r->materials.size()) return;
  r->SetMaterial(submeshIndex, m);
}

void VoxelColorCharacter::AssignMaterialToSubmesh(BodyPartType b, int submeshIndex, bool indestructible,
                                                  bool preview) {
  const Color c = colorConfig ? colorConfig->GetColorFromBodyPartType(b) : Color::Black();
  Material* m = nullptr;
  if (indestructible) {
    m = MaterialManager::Instance()->IndestructibleMaterial();
  } else if (preview) {
    // The authoring preview makes its own copies and leaves the shared caches alone.
    m = MaterialManager::Instance()->MakePreviewMaterial(c);
  } else {
    m = MaterialManager::Instance()->GetVoxelMaterialFromColor(c);
  }
  SetMaterialOnSubmesh(submeshIndex, m);
}

void VoxelColorCharacter::SetUpMaterials() {
  if (!renderer) renderer = gameObject()->GetComponentInChildren<SkinnedMeshRenderer>(true);
  BuildSubmeshIndexMap();
  if (colorConfig) {
    for (const BodyPartToSubmeshIndex& e : bodyPartsSubmeshIndexMap)
      if (_bodyPartSubmeshIndexMap.at(e.partT) == e.subMeshIndex) AssignMaterialToSubmesh(e.partT, e.subMeshIndex, false, false);
    for (BodyPart* part : gameObject()->GetComponentsInChildren<BodyPart>()) {
      const Color c = colorConfig->GetColorFromBodyPartType(part->bodyPartType);
      auto it = _bodyPartSubmeshIndexMap.find(part->bodyPartType);
      // A part missing from the map keeps index -1 and paints nothing.
      part->subMeshIndex = it == _bodyPartSubmeshIndexMap.end() ? -1 : it->second;
      if (part->indestructible) AssignMaterialToSubmesh(part->bodyPartType, part->subMeshIndex, true, false);
      part->AssignMaterial(c, MaterialManager::Instance()->GetUnlitVoxelMaterialFromColor(c));
      MarkWithSymbol(part, colorConfig->GetSymbolFromBodyPartType(part->bodyPartType));
    }
  }
  _materialsInited = true;
}

// Every part a missile can break carries its colour's symbol on its sides (shown
// while the player's setting is on); the head keeps its face clear, with the symbol
// on its forehead. Armoured parts and stand-ins carry none.
void VoxelColorCharacter::MarkWithSymbol(BodyPart* part, ColorSymbol symbol) {
  if (part->indestructible || part->impostorPart.WasSet() || symbol == ColorSymbol::None) return;
  const BoxCollider* box = part->gameObject()->GetComponent<BoxCollider>();
  if (!box) return;
  const bool head = part->bodyPartType == BodyPartType::Head;
  ColorSymbolMark::Attach(part->gameObject(), symbol, box->center, box->size,
                          head ? ColorSymbolMark::Sides | ColorSymbolMark::Top : ColorSymbolMark::Sides, head);
}

void VoxelColorCharacter::PreviewMaterials() {
  if (!renderer) renderer = gameObject()->GetComponentInChildren<SkinnedMeshRenderer>(true);
  BuildSubmeshIndexMap();
  if (!colorConfig) return;
  for (const BodyPartToSubmeshIndex& e : bodyPartsSubmeshIndexMap)
    if (_bodyPartSubmeshIndexMap.at(e.partT) == e.subMeshIndex) AssignMaterialToSubmesh(e.partT, e.subMeshIndex, false, true);
}
