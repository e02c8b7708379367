// A 3D interface button that acts at once: a press on its object's collider runs its
// OnClick list. What the list calls is wired in scene data.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"

class Clickable : public Behaviour {
  CS_OBJECT(Clickable)

 public:
  EventResponse OnClick;

  void Fields(FieldVisitor& v) override { Visit(v, "OnClick", OnClick); }
  void OnPointerDown(const PointerEventData&) override { OnClick.Invoke(); }
};
