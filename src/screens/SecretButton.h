// A hidden control: three taps, each within a second of the one before, fire its
// event (scene data says what it opens). Every tap restarts the one-second window;
// a fourth tap inside it fires again.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Operations.h"

class SecretButton : public Behaviour {
  CS_OBJECT(SecretButton)

 public:
  EventResponse OnClickEvent;

  void Fields(FieldVisitor& v) override { Visit(v, "OnClickEvent", OnClickEvent); }
  void Update() override;

  // One tap (called by a clickable's OnClick).
  void OnClick();
  void OnClickThreeTime() { OnClickEvent.Invoke(); }
  int clickCount() const { return _clickCount; }

 private:
  float _timer = 0.f;
  int _clickCount = 0;
};
