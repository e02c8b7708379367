// Shows only the part of a moving bar that lies over its track: the object slides
// along its parent's x (a progress bar's fill moved by its owner), and its `fill`
// quad (a child) is cut to the span [`rangeMin`, `rangeMax`] of the parent's x. A
// bar needs no cover of the backdrop's colour beside its track, so it reads the same
// on any backdrop and in any place of the screen.
#pragma once

#include "platform/core/GameObject.h"

#include "platform/render/ShapeQuad.h"

class ClipToRange : public Behaviour {
  CS_OBJECT(ClipToRange)

 public:
  Ref<ShapeQuad> fill;   // a child quad, drawn in the object's place
  float width = 1.f;     // the bar's full width, in the parent's units
  float rangeMin = 0.f;  // the track, in the parent's x
  float rangeMax = 1.f;

  void Fields(FieldVisitor& v) override {
    Visit(v, "fill", fill);
    Visit(v, "width", width);
    Visit(v, "rangeMin", rangeMin);
    Visit(v, "rangeMax", rangeMax);
  }
  void Start() override { Clip(); }
  void LateUpdate() override { Clip(); }
  void Clip();
};
