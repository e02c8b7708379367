// A voxel model that never breaks, built from the same descriptions as props
// (assets/propmodels): scenery (trees, bushes, rocks, houses, fences) and models that
// are held (the launcher). At its creation the object gets the model's intact look
// and its named groups as children (a group's object is named after the group, so
// code can find it: the launcher's "Scope"). A solid model also gets one static box
// collider a body box, so the aim ray and missiles stop on it (a miss); scenery that
// stands in the walkable area keeps its footprint clear with a NavMeshSource obstacle
// on its template, which the level adds to its navigation surface.
#pragma once

#include "platform/core/Component.h"

class PropDescription;

class StaticModel : public Component {
  CS_OBJECT(StaticModel)

 public:
  AssetRef<PropDescription> model;
  bool solid = true;        // static colliders: rays and missiles stop on it
  bool castShadows = true;  // off for a model held before the camera

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  bool built() const { return _built; }

 private:
  bool _built = false;
};
