// Marks level objects seen only while debugging: their meshes are switched off in play.
#pragma once

#include "platform/core/GameObject.h"

class LevelDebugObject : public Behaviour {
  CS_OBJECT(LevelDebugObject)

 public:
  void Start() override;
};
