// The overlay before the first touch: the drag-to-aim hint on the tutorial levels,
// the tap-to-start hint after them, and the upgrade panel from the fourth level on.
// Listeners of the start-play channel take it away.
#pragma once

#include "platform/core/GameObject.h"

class TitleScreen : public Behaviour {
  CS_OBJECT(TitleScreen)

 public:
  Ref<GameObject> tapToStart;
  Ref<GameObject> dragToAim;
  Ref<GameObject> upgrades;

  void Fields(FieldVisitor& v) override;
  void Start() override;

  // The secret control's target: opens the debug scene. The call goes through here
  // because scene data cannot name the game manager that lives across loads (the
  // scene's own copy gives way to it).
  void OpenDebugScene();
};
