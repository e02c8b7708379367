// Builds a prop's looks from its description when the prop is created, the way an
// enemy is dressed in its figure: the intact look, the broken look's pieces and the
// named groups go under the prop's object, the intact colliders onto it, and the
// prop's own components (Destructible, Throwable, Crate) are pointed at them where
// their references are still empty. An authored child named like a group (a crate's
// "Parachute" with its sway animation) receives that group's model.
#pragma once

#include "platform/core/Component.h"

class PropDescription;

class PropModel : public Component {
  CS_OBJECT(PropModel)

 public:
  AssetRef<PropDescription> model;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  bool built() const { return _built; }

 private:
  bool _built = false;
};
