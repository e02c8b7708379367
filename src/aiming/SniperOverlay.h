// The scope picture laid over the screen on sniper levels.
#pragma once

#include "platform/core/GameObject.h"

class SniperOverlay : public Behaviour {
  CS_OBJECT(SniperOverlay)

 public:
  Ref<GameObject> content;

  void Fields(FieldVisitor& v) override { Visit(v, "content", content); }
  // Hides the scope picture 0.4 s of real time later.
  void HideScope();
};
