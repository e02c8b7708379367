// A tester's stand-in for the missile: hits the body part or weak spot under the
// pointer, as a matching missile would. Bound to a key (H by default) and callable
// from data or the debug screen as the operation "HitPartUnderPointer".
#pragma once

#include "platform/core/Component.h"

class BodyPart;
class WeakSpot;

class DebugPartHitter : public Behaviour {
  CS_OBJECT(DebugPartHitter)

 public:
  bool hitWithKey = true;            // the H key hits what is under the pointer
  bool hitOnPointerPress = false;    // every press of the pointer does too
  float maxDistance = 500.f;

  void Fields(FieldVisitor& v) override;
  void Update() override;

  // The operation: true when something was hit.
  bool HitPartUnderPointer();
  void HitUnderPointer() { HitPartUnderPointer(); }
  // The same for any screen point (pixels from the bottom-left).
  bool HitPartAt(const Vec2& screenPoint);
};
