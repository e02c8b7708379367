#include "characters/BodyPart.h"

#include "characters/CharacterPlatform.h"
#include "characters/MaterialManager.h"
#include "characters/VoxelColorCharacter.h"
#include "characters/WeakSpot.h"
#include "figures/VoxelPile.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"

namespace {
// The one cube the merged piles are built from (made again for a new engine).
Mesh* UnitCube() {
  static Ref<Mesh> cube;
  if (!cube) cube = Mesh::CreateCube();
  return cube.get();
}
}  // namespace

void BodyPart::Fields(FieldVisitor& v) {
  ShootablePart::Fields(v);
  Visit(v, "bodyPartType", bodyPartType);
  Visit(v, "impostorPart", impostorPart);
  Visit(v, "indestructible", indestructible);
  Visit(v, "destroyedState", destroyedState);
  Visit(v, "destroyedPrefab", destroyedPrefab);
  Visit(v, "dependentParts", dependentParts);
  Visit(v, "minCharacterYPos", minCharacterYPos);
  Visit(v, "lostPartAnimatorPropertyName", lostPartAnimatorPropertyName);
  Visit(v, "animationPropertyDelay", animationPropertyDelay);
  Visit(v, "dependentPartsDelay", dependentPartsDelay);
  Visit(v, "burstFeedback", burstFeedback);
}

void BodyPart::After(float seconds, Clock clock, std::function<void()> fn) {
  Tween::Delay(this, seconds, clock, std::move(fn));
}

Material* BodyPart::voxelMaterial() const { return _voxelMaterial.get(); }

void BodyPart::Awake() {
  if (GameObject* prefab = destroyedPrefab.get()) destroyedState = Instantiate(prefab, transform(), false);
}

void BodyPart::Start() {
  _character = gameObject()->GetComponentInParent<VoxelColorCharacter>(true);
  if (GameObject* d = destroyedState.get()) d->SetActive(false);
}

VoxelColorCharacter* BodyPart::Character() const { return _character.get(); }

bool BodyPart::IsShootable() const { return !_isDestroyed && !indestructible && !impostorPart.WasSet(); }
bool BodyPart::IsShootableOrIndestructible() const { return !_isDestroyed && !impostorPart.WasSet(); }
bool BodyPart::IsCandidateForColor() const {
  return !willBeDestroyedSoon && !_isDestroyed && !impostorPart.WasSet() && !indestructible;
}

void BodyPart::SetTargeted(bool targeted) {
  if (VoxelColorCharacter* c = _character.get()) c->SetTargeted(targeted);
}

void BodyPart::AssignMaterial(const Color& c, Material* mat) {
  color = c;
  _voxelMaterial = indestructible ? MaterialManager::Instance()->IndestructibleMaterial() : mat;
}

void BodyPart::DisableCollider() { DisableColliders(gameObject()); }

// ---- hit --------------------------------------------------------------------------

void BodyPart::Hit(bool secondaryHit) {
  if (impostorPart.WasSet()) {
    // An impostor passes the hit on and vanishes, without ever counting as destroyed.
    if (BodyPart* real = impostorPart.get()) real->Hit(secondaryHit);
    RemoveColliders(gameObject());
    Destroy(gameObject());
    return;
  }
  if (_isDestroyed) return;

  if (VoxelColorCharacter* owner = _character.get()) {
    owner->HitPart(this, !secondaryHit);
  } else {
    // A part without an owner still breaks.
    DestroyPart(!secondaryHit);
  }

  // Parts hanging on this one follow: fewer than four one after the other, 0.12 s
  // apart; four or more in two waves, so a big fall does not drag on.
  const size_t count = dependentParts.size();
  const float base = count < 4 ? 0.25f : 0.1f;
  float offset = 0.f;
  for (const Ref<BodyPart>& ref : dependentParts) {
    BodyPart* dep = ref.get();
    if (dep) {
      dep->DisableCollider();
      if (!dep->IsDestroyed() && !dep->impostorPart.WasSet()) {
        dep->willBeDestroyedSoon = true;
        Ref<BodyPart> keep = dep;
        After(base + offset + dependentPartsDelay, Clock::Unscaled, [keep] {
          if (BodyPart* p = keep.get()) p->Hit(true);
        });
      }
    }
    offset = count < 4 ? offset + 0.12f : 0.06f;
  }
}

// ---- destruction ------------------------------------------------------------------

void BodyPart::DestroyPart(bool explode) {
  if (_isDestroyed) return;
  if (impostorPart.WasSet()) {
    RemoveColliders(gameObject());
    Destroy(gameObject());
    return;
  }

  GameObject* pile = destroyedState.get();
  if (pile) {
    pile->SetActive(true);
    // The pile leaves the figure and keeps its world pose, so it outlives the enemy.
    pile->transform()->SetParent(nullptr, true);
  }

  if (!lostPartAnimatorPropertyName.empty()) {
    const std::string name = lostPartAnimatorPropertyName;
    Ref<VoxelColorCharacter> owner = _character;
    After(animationPropertyDelay, Clock::Unscaled, [owner, name] {
      if (VoxelColorCharacter* c = owner.get()) c->SetAnimatorBoolean(name, true);
    });
  }

  _voxelsToActivate.clear();
  _pile = pile ? pile->GetComponentInChildren<VoxelPile>(true) : nullptr;
  if (VoxelPile* p = _pile.get()) {
    // Only the voxels that survived the owner's thinning are left; they enter the
    // physics world now, held where the part stood, and the burst lets them go.
    const int debrisMaterial = MaterialManager::Instance()->DebrisMaterialId(_voxelMaterial.get());
    const int count = p->SpawnWithMaterial(debrisMaterial);
    for (int i = 0; i < count; ++i) _voxelsToActivate.push_back(i);
  }
  _isExploding = explode;

  if (FeedbackPlayer* f = burstFeedback.get()) {
    // The middle of the part's shape; its bone sits at a joint.
    Vec3 at = transform()->position();
    if (Collider* c = GetComponent<Collider>()) at = c->bounds().center;
    f->transform()->SetPosition(at);
    f->PlayFeedbacks(color);
  }

  RemoveColliders(gameObject());
  // What the figure wears on this part (eyes, hair, a hat) goes with it; a weak spot
  // keeps its own rules.
  for (Transform* child : transform()->children())
    if (child->gameObject()->GetComponent<MeshRenderer>() && !child->gameObject()->GetComponent<WeakSpot>())
      child->gameObject()->SetActive(false);
  BurstStep();
  _isDestroyed = true;

  if (pile) {
    // The voxels settle for a few seconds of game time before they are frozen; the
    // jitter spreads the merges of one burst over several frames. The call is tied to
    // the pile, not to the part: the part goes with its enemy 6 s after death, and
    // the pile must still be merged.
    const float settle = 3.f + Random::Range(0.2f, 0.5f);
    Ref<GameObject> pileRef = pile;
    Ref<VoxelPile> pileComp = _pile;
    const std::string frozenName = gameObject()->name + "_freezed";
    AssetRef<Material> material = _voxelMaterial;
    Tween::Delay(pile, settle, Clock::Scaled, [pileRef, pileComp, frozenName, material] {
      FreezeAndMerge(pileRef.get(), pileComp.get(), frozenName, material.get());
    });
  }

  if (VoxelColorCharacter* owner = _character.get()) owner->AdjustHeight();
}

void BodyPart::BurstStep() {
  VoxelPile* pile = _pile.get();
  if (_voxelsToActivate.empty() || !pile) return;
  const size_t n = std::min<size_t>(kBurstBatch, _voxelsToActivate.size());
  // Debris keeps clear of the player's eye: no voxel is let loose closer to the camera
  // than kEyeClearance across the ground, and a flung one is never pushed towards it,
  // so a collapse next to the player cannot fill the view.
  const Camera* eye = Camera::main();
  const Vec3 eyeAt = eye ? eye->transform()->position() : Vec3(0.f);
  const std::vector<Vec3> start = eye ? pile->WorldPositions() : std::vector<Vec3>{};
  for (size_t i = 0; i < n; ++i) {
    const int voxel = _voxelsToActivate[i];
    Vec3 away{0.f};  // across the ground, from the eye towards the voxel
    bool tooClose = false;
    if (size_t(voxel) < start.size()) {
      away = start[size_t(voxel)] - eyeAt;
      away.y = 0.f;
      const float d = glm::length(away);
      tooClose = d < kEyeClearance;
      away = d > 1e-4f ? away / d : Vec3(0.f);
    }
    if (_isExploding) {
      Vec3 push = Random::onUnitSphere() * Random::Range(2.5f, 3.5f) + Vec3(0.f, 5.5f, 0.f);
      if (tooClose) {
        pile->Kill(voxel);
        continue;
      }
      if (const float towards = -glm::dot(push, away); towards > 0.f) push += away * (2.f * towards);
      pile->ReleaseVoxel(voxel, push);
    } else {
      // A quiet fall: half the voxels go, the rest drop where they are.
      if (i % 2 == 1 || tooClose) {
        pile->Kill(voxel);
        continue;
      }
      pile->ReleaseVoxel(voxel, Vec3(0.f));
    }
  }
  _voxelsToActivate.erase(_voxelsToActivate.begin(), _voxelsToActivate.begin() + long(n));
  // A single voxel left over stays hidden: not worth another step.
  if (_voxelsToActivate.size() >= 2) {
    After(kBurstInterval, Clock::Unscaled, [this] { BurstStep(); });
  } else if (_voxelsToActivate.size() == 1) {
    pile->Kill(_voxelsToActivate.front());
    _voxelsToActivate.clear();
  }
}

// The fallen voxels stop moving, and every third one that came to rest near a surface
// is kept and drawn as one mesh with one material; the rest go. 16 s later it all goes.
void BodyPart::FreezeAndMerge(GameObject* destroyedState, VoxelPile* pile, const std::string& frozenName,
                              Material* material) {
  if (!destroyedState) return;
  if (pile) pile->Freeze();

  // A voxel is judged by where it came to rest, not by the part it came from: one
  // lying on the ground (or on anything solid) stays, one left hanging more than 1.0
  // above the surface under it, or with none under it, goes. The ray starts a little
  // above the voxel so that one sunk into the ground still finds it.
  auto resting = [](const Vec3& at) {
    constexpr float kLift = 0.1f, kMaxRestHeight = 1.f;
    RaycastHit hit;
    return Physics::Raycast(at + Vector3::up * kLift, Vector3::down, hit, kLift + kMaxRestHeight,
                            Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  };
  std::vector<Mesh::CombineInstance> parts;
  Mesh* cube = UnitCube();
  if (pile) {
    const std::vector<Mat4> matrices = pile->VoxelMatrices();
    for (size_t k = 0; k < matrices.size(); ++k) {
      if (!pile->VoxelAlive(int(k))) continue;
      const size_t index = k + 1;  // the pile's root counts as the first entry
      const bool keep = index % 3 == 0 && resting(Vec3(matrices[k][3]));
      if (keep) parts.push_back({cube, -1, matrices[k]});
    }
    pile->Remove();
  }

  GameObject* frozen = GameObject::Create(frozenName);
  auto* r = frozen->AddComponent<MeshRenderer>();
  r->mesh = Mesh::Combine(parts, true, frozen);  // goes with the frozen object
  if (material) r->SetMaterial(0, material);

  Ref<GameObject> frozenRef = frozen;
  Ref<GameObject> pileRef = destroyedState;
  Tween::Delay(frozen, 16.f, Clock::Unscaled, [frozenRef, pileRef] {
    if (GameObject* f = frozenRef.get()) {
      Destroy(f);
      if (GameObject* d = pileRef.get()) Destroy(d);
    }
  });
}

// ---- props --------------------------------------------------------------------------

void BodyPart::OnTriggerEnter(Collider* other) {
  VoxelColorCharacter* owner = _character.get();
  if (!owner || !other || owner->HasInteractionObject()) return;
  GameObject* g = other->gameObject();
  if (!g) return;
  if (CharacterPlatform::IsDestructible(g)) {
    owner->SetInteractionObject(g);
    owner->SetAnimationTrigger(CharacterPlatform::DestructibleEnemyTrigger(g));
    // Without both lower legs the enemy cannot play its kick: act at once.
    if (!owner->IsWalking()) owner->AnimationTriggerContextAction();
  }
  if (CharacterPlatform::IsThrowable(g) && !CharacterPlatform::ThrowableIsPickedUp(g)) {
    if (!CharacterPlatform::AnyThrowableTaken() && owner->CanPickUp()) {
      owner->SetInteractionObject(g);
      owner->SetAnimationTrigger("Throw");
    }
  }
}
