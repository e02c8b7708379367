// A short-lived label naming the kind of the last hit (head, body, arm, leg). The
// hit's effect sequence creates it; it acts once, when created: the newest label
// removes the older ones, and the matching look is shown; none is shown while the
// thrown-prop warning is up.
#pragma once

#include "figures/BodyPartType.h"
#include "platform/core/GameObject.h"

class HitUI : public Behaviour {
  CS_OBJECT(HitUI)

 public:
  Ref<GameObject> headshot;
  Ref<GameObject> bodyShot;
  Ref<GameObject> armshot;
  Ref<GameObject> legshot;
  // On the two tutorial levels the label sits lower, clear of the tutorial texts.
  float tutorialLevelScreenAnchorTop = 3.11f;

  void Fields(FieldVisitor& v) override {
    Visit(v, "headshot", headshot);
    Visit(v, "bodyShot", bodyShot);
    Visit(v, "armshot", armshot);
    Visit(v, "legshot", legshot);
    Visit(v, "tutorialLevelScreenAnchorTop", tutorialLevelScreenAnchorTop);
  }
  void Awake() override;

  // Removes every label in the scene (the thrown-prop warning takes their place).
  static void DestroyAll();

  // The look for a kind of part: head, torso, any arm, any leg.
  GameObject* LabelFor(BodyPartType kind) const;
};
