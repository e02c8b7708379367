// Level geometry for the navigation build: a box on a level object, either walkable
// ground (its top is walked on) or an obstacle that carves its footprint out of the
// surface. NavMeshData::CreateFromSources collects them from a subtree.
#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavMeshBuildInput.h"

class NavMeshSource final : public Component {
  CS_OBJECT(NavMeshSource)

 public:
  NavMeshSourceKind kind = NavMeshSourceKind::Walkable;
  Vec3 center{0.f};   // local to the object
  Vec3 size{1.f};     // local; the object's scale applies

  void Fields(FieldVisitor& v) override {
    Visit(v, "kind", kind);
    Visit(v, "center", center);
    Visit(v, "size", size);
  }

  // The box in world space.
  NavMeshBox WorldBox() const;
};
