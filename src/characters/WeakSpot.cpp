/*
 * Takes a breakable attachment from intact to broken. Start shows the intact look and, a second
 * later, copies the body part's colour onto the renderers. The first Hit latches _destroyed, swaps
 * the two looks, turns off the colliders and plays the feedback, then schedules the body part's
 * own hit and throws the broken pieces outwards.
 */
#include "characters/WeakSpot.h"

#include "characters/MaterialManager.h"
#include "figures/VoxelPile.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/tween/Tween.h"

void WeakSpot::Fields(FieldVisitor& v) {
  ShootablePart::Fields(v);
  Visit(v, "bodyPart", bodyPart);
  Visit(v, "destroyedState", destroyedState);
  Visit(v, "normalState", normalState);
  Visit(v, "breakFeedback", breakFeedback);
}

void WeakSpot::Start() {
  if (GameObject* n = normalState.get()) n->SetActive(true);
  if (GameObject* d = destroyedState.get()) d->SetActive(false);
  _destroyed = false;
  // The body part is painted in its enemy's set-up; a second later its colour is
  // surely there to copy.
  Tween::Delay(this, 1.f, Clock::Unscaled, [this] {
    BodyPart* part = bodyPart.get();
    if (!part) return;
    Material* m = MaterialManager::Instance()->GetUnlitVoxelMaterialFromColor(part->color);
    // A renderer with an empty material list still gets slot 0 painted.
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
      for (size_t i = 0; i < std::max<size_t>(1, r->materials.size()); ++i) r->SetMaterial(int(i), m);
    color = part->color;
  });
}

void WeakSpot::Hit() {
  if (_destroyed) return;
  _destroyed = true;
  if (GameObject* d = destroyedState.get()) d->SetActive(true);
  if (GameObject* n = normalState.get()) n->SetActive(false);
  DisableColliders(gameObject());
  if (FeedbackPlayer* f = breakFeedback.get()) {
    f->transform()->SetPosition(transform()->position());
    f->PlayFeedbacks();
  }

  // The timer holds its own reference and looks the part up again when it fires, so a part that is
  // gone by then is skipped.
  Ref<BodyPart> part = bodyPart;
  Tween::Delay(this, 0.2f, Clock::Unscaled, [part] {
    if (BodyPart* p = part.get()) p->Hit(false);
  });

  GameObject* d = destroyedState.get();
  // Without a broken look only the debris is skipped; the body part's hit is already scheduled.
  if (!d) return;
  // Pieces kept as a voxel pile burst the same way, one push a voxel.
  if (VoxelPile* pile = d->GetComponentInChildren<VoxelPile>(true)) {
    Material* m = nullptr;
    if (BodyPart* p = bodyPart.get()) m = MaterialManager::Instance()->GetUnlitVoxelMaterialFromColor(p->color);
    const int count = pile->SpawnWithMaterial(MaterialManager::Instance()->DebrisMaterialId(m));
    for (int i = 0; i < count; ++i) {
      // The random part adds between -3.5 and 3.5 vertically, so the upward push stays between 2
      // and 9.
      const Vec3 push = Random::onUnitSphere() * Random::Range(2.5f, 3.5f) + Vec3(0.f, 5.5f, 0.f);
      pile->ReleaseVoxel(i, push);
    }
  }
  // Collect first: detaching changes the child list.
  std::vector<Transform*> pieces = d->transform()->children();
  for (Transform* t : pieces) {
    t->gameObject()->SetActive(true);
    t->SetParent(nullptr, true);
    const Vec3 push = Random::onUnitSphere() * Random::Range(2.5f, 3.5f) + Vec3(0.f, 5.5f, 0.f);
    if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>()) rb->AddForce(push, ForceMode::Impulse);
  }
}
