/*
 * Picks one label for the last hit as the object wakes. Awake clears older labels, gives way to
 * the thrown-prop warning, then shows the look that LabelFor finds for the aim controller's
 * lastHit, which must therefore be set before this object is created.
 */
#include "hud/HitUI.h"

#include "aiming/AimController.h"
#include "flow/GameManager.h"
#include "props/DangerUI.h"
#include "props/Throwable.h"
#include "ui/ScreenAnchor.h"

GameObject* HitUI::LabelFor(BodyPartType kind) const {
  switch (kind) {
    case BodyPartType::Head:
      return headshot.get();
    case BodyPartType::Torso:
      return bodyShot.get();
    case BodyPartType::ArmUpperLeft:
    case BodyPartType::ArmUpperRight:
    case BodyPartType::ArmLowerLeft:
    case BodyPartType::ArmLowerRight:
      return armshot.get();
    case BodyPartType::LegUpperLeft:
    case BodyPartType::LegUpperRight:
    case BodyPartType::LegLowerLeft:
    case BodyPartType::LegLowerRight:
      return legshot.get();
  }
  // Reached for a value outside the listed kinds; Awake then shows no look.
  return nullptr;
}

void HitUI::DestroyAll() {
  for (HitUI* label : FindObjectsOfType<HitUI>())
    if (!label->gameObject()->IsDestroying()) Destroy(label->gameObject());
}

void HitUI::Awake() {
  AimController* aim = FindObjectOfType<AimController>();
  if (!aim) return;
  // Runs before the warning check, so older labels go even when this one gives way too.
  for (HitUI* other : FindObjectsOfType<HitUI>())
    if (other != this && !other->gameObject()->IsDestroying()) Destroy(other->gameObject());
  // A thrown prop's warning has the screen: no label while it is up.
  if (DangerUI* danger = FindObjectOfType<DangerUI>(); danger && danger->warningShown()) {
    Destroy(gameObject());
    return;
  }
  // All looks go off first, so the one chosen below is the only one showing, whatever the scene
  // data had switched on.
  for (GameObject* label : {headshot.get(), bodyShot.get(), armshot.get(), legshot.get()})
    if (label) label->SetActive(false);
  GameObject* label = LabelFor(aim->lastHit);
  if (!label) return;
  label->SetActive(true);
  if (GameManager::Instance()->LevelIndex <= 1)
    if (ScreenAnchor* anchor = label->GetComponent<ScreenAnchor>()) anchor->top = tutorialLevelScreenAnchorTop;
}
