// A mesh-splitting tool for authored figures whose skinned mesh came in one piece:
// before its first frame it gives the object's skinned mesh its own copy, split into
// two triangle ranges (indices from 0, count 5000, and from 5001, count 8900), so
// the two halves can wear different materials. The bounds are left as they were.
#pragma once

#include "platform/core/Component.h"

class SubmeshCreator : public Behaviour {
  CS_OBJECT(SubmeshCreator)

 public:
  void Start() override;

  static constexpr int kFirstStart = 0, kFirstCount = 5000;
  static constexpr int kSecondStart = 5001, kSecondCount = 8900;
};
