/*
 * Carries the player from stand to stand and handles its death. SetTargetPos starts separate
 * tweens for the gun hand, the view's height, the position and the heading; when the position
 * tween completes it calls Arrive, which brings hand and view back to the poses Start stored.
 * Trigger contacts end in DieAnimation and the killed event, and _isDead lets only the first
 * deadly one count. TouchedByEnemy applies the same test to enemy parts on request and changes
 * nothing.
 */
#include "flow/Player.h"

#include "aiming/AimController.h"
#include "aiming/PlayerGun.h"
#include "characters/BodyPart.h"
#include "characters/VoxelColorCharacter.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "props/Throwable.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/services/EventChannel.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/Tween.h"

void Player::Fields(FieldVisitor& v) {
  Visit(v, "PlayerKilledEvent", PlayerKilledEvent);
  Visit(v, "playerKilledFeedback", playerKilledFeedback);
  Visit(v, "runSpeed", runSpeed);
  Visit(v, "playerRightHand", playerRightHand);
}

void Player::Awake() {
  // Being static, the flag outlives the player object, so a new player has to clear what the last
  // one left.
  KilledByEnemy = false;
  _isDead = false;
  _aimController = gameObject()->GetComponentInChildren<AimController>(true);
  _rigidbody = GetComponent<Rigidbody>();
  _camera = gameObject()->GetComponentInChildren<Camera>(true);
  // Until the first run the player's own transform stands in as the target, so targetPos() has
  // something to return.
  _targetPos = transform();
}

void Player::Start() {
  // The authored standing poses: the run's bob and the raised gun come back to them.
  if (AimController* aim = _aimController.get()) _rigPose = aim->transform()->localPosition();
  if (Transform* hand = playerRightHand.get()) _handPose = hand->localPosition();
}

void Player::SetTargetPos(Transform* pos) {
  if (!pos) return;
  _targetPos = pos;
  _running = true;
  if (Transform* hand = playerRightHand.get()) Tween::MoveLocal(hand, {0.f, 0.f, -3.f}, 0.5f);
  if (AimController* aim = _aimController.get()) {
    // The view bobs while running, a little above its standing height.
    Transform* at = aim->transform();
    // The stored pose is the base, not the present height: a standing height of 1.5 gives a peak
    // of 1.7 even if the view is displaced when the run begins.
    const float standing = _rigPose.y;
    Tween::To<float>(
        at, [at] { return at->localPosition().y; },
        [at](float y) {
          Vec3 p = at->localPosition();
          p.y = y;
          at->SetLocalPosition(p);
        },
        standing + kBobHeight, 0.18f)
        .SetLoops(-1, LoopType::Yoyo);
  }
  // With a speed-based tween runSpeed is a rate, so 10 units at 5 take 2 s. The destination is
  // read once, here.
  Tween::Move(transform(), pos->position(), runSpeed)
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .OnComplete([this] { Arrive(); });
  // Turn towards the stand over a second, aiming again from wherever the run has got to.
  Transform* self = transform();
  // The blend always starts from this fixed heading, with t as the fraction, so the turn does not
  // compound from frame to frame.
  const Quat from = self->rotation();
  Ref<Transform> target = pos;
  Tween::To<float>(
      self, [] { return 0.f; },
      [self, from, target](float t) {
        Transform* p = target.get();
        if (!p) return;
        Vec3 d = p->position() - self->position();
        // Dropping the height difference keeps the body upright; almost on top of the stand no
        // direction is left, and the rotation stays as it is.
        d.y = 0.f;
        if (glm::length(d) < 1e-4f) return;
        self->SetRotation(QuatSlerp(from, QuatLookRotation(d), t));
      },
      1.f, 1.f);
}

AimController* Player::aimController() const { return _aimController.get(); }

double Player::arrivedTime() const { return _running ? Time::unscaledTime() : _arrivedTime; }

void Player::Arrive() {
  _running = false;
  _arrivedTime = Time::unscaledTime();
  for (VoxelColorCharacter* enemy : FindObjectsOfType<VoxelColorCharacter>()) enemy->UpdatePlayerPosition();
  if (Transform* pos = _targetPos.get()) Tween::Rotate(transform(), pos->eulerAngles(), 0.5f);
  if (AimController* aim = _aimController.get()) {
    Transform* at = aim->transform();
    // The bob ends where it started, at the standing pose (completing the loop would
    // leave the view at the bob's far end).
    Tween::KillTarget(at, false);
    // This must follow the kill above, which would otherwise remove the new tween too.
    Tween::MoveLocal(at, _rigPose, 0.1f);
    if (Transform* first = at->GetChild(0)) {
      Tween::KillTarget(first, false);
      Tween::RotateLocal(first, {0.f, 0.f, 0.f}, 0.3f);
    }
  }
  if (Transform* hand = playerRightHand.get()) Tween::MoveLocal(hand, _handPose, 0.2f);
}

void Player::HideGun() {
  if (Transform* hand = playerRightHand.get()) Tween::MoveLocal(hand, {0.f, 0.f, -2.f}, 0.8f).SetEase(Ease::InBack);
}

void Player::OnTriggerEnter(Collider* other) {
  if (_isDead || !other) return;
  GameObject* go = other->gameObject();
  if (BodyPart* part = go->GetComponent<BodyPart>()) {
    AimController* aim = _aimController.get();
    if (aim && aim->isPlaying && !part->IsDestroyed() && !part->willBeDestroyedSoon) {
      KilledByEnemy = true;
      _isDead = true;
      DieAnimation();
      if (EventChannel* e = PlayerKilledEvent.get()) e->Raise();
    }
    // Leaves even when the touch did not kill, so a body part never reaches the thrown-prop test.
    return;
  }
  // A prop thrown at the player kills whatever the state of play.
  if (Throwable* thrown = go->GetComponent<Throwable>(); thrown && thrown->IsThrown()) {
    _isDead = true;
    KilledByEnemy = true;
    if (EventChannel* e = PlayerKilledEvent.get()) e->Raise();
    DieAnimation();
  }
}

bool Player::TouchedByEnemy() const {
  const Collider* body = GetComponent<Collider>();
  if (!body || !body->isActiveAndEnabled()) return false;
  const Bounds mine = body->bounds();
  auto overlaps = [&mine](const Bounds& b) {
    // Boxes meet when, on every axis, the centres are no further apart than the half sizes added:
    // halves of 0.5 and 0.3 reach 0.8, so 0.7 apart overlaps and 0.9 does not.
    const Vec3 d = glm::abs(b.center - mine.center), reach = b.extents + mine.extents;
    return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
  };
  // The sphere's radius is the box's half diagonal, so it encloses the whole box; the surplus it
  // finds beyond the faces is dropped by overlaps().
  for (Collider* c : Physics::OverlapSphere(mine.center, glm::length(mine.extents), LayerMask::All(),
                                            QueryTriggerInteraction::Collide)) {
    const BodyPart* part = c && c != body ? c->gameObject()->GetComponent<BodyPart>() : nullptr;
    if (part && !part->IsDestroyed() && !part->willBeDestroyedSoon && overlaps(c->bounds())) return true;
  }
  return false;
}

void Player::DieAnimation() {
  if (FeedbackPlayer* f = playerKilledFeedback.get()) f->PlayFeedbacks();
  AimController* aim = _aimController.get();
  if (!aim) return;
  // The gun is unparented before the rig is, keeping its world pose, so it is not dragged along
  // when the rig flies off.
  if (PlayerGun* gun = aim->Gun()) gun->transform()->SetParent(nullptr, true);
  aim->transform()->SetParent(nullptr, true);
  GameObject* rig = aim->gameObject();
  rig->AddComponent<BoxCollider>()->size = {0.7f, 2.5f, 5.f};
  Rigidbody* body = rig->AddComponent<Rigidbody>();
  const Vec3 at = transform()->position() + Vector3::up * Random::Range(2.5f, 8.f);
  body->AddForceAtPosition(Vector3::forward * Random::Range(250.f, 300.f), at, ForceMode::Force);
}
