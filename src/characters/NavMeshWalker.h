// The smallest walker: sends the navigation agent on its object to `goal` once,
// before its first frame.
#pragma once

#include "platform/core/Component.h"

class NavMeshWalker : public Behaviour {
  CS_OBJECT(NavMeshWalker)

 public:
  Ref<Transform> goal;

  void Fields(FieldVisitor& v) override { Visit(v, "goal", goal); }
  void Start() override;
};
