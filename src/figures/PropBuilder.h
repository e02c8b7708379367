// Turns a PropDescription into a prop, in two steps like figures:
//
//   PropData data = PropBuilder::Build(desc);          // plain arrays, no engine objects
//   GameObject* proto = PropBuilder::GetPrototype(desc); // cached prototype tree
//
// The prototype tree (the prop's template adds its own components to the root):
//
//   <name>              one BoxCollider a body box: the intact prop's colliders
//     Touch             a trigger box a little larger than the body, on the "Ignore
//                       Raycast" layer: enemy parts are solid, and solids that are not
//                       simulated meet only triggers
//     NormalState       MeshRenderer: every piece of the body as a block, in its colour
//     DestroyedState    (inactive) Piece0, Piece1 ...: each scaled to its block, a
//                       MeshRenderer (unit cube), a BoxCollider and a dynamic Rigidbody
//     <group>           MeshRenderer for each named group (a parachute), never broken
//
// The build is deterministic, and the prototype is made once per distinct description
// (by content) for the Engine's life.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "figures/PropDescription.h"

class GameObject;

struct PropPiece {
  Vec3 center{0.f};  // from the prop's origin, in units
  Vec3 size{0.f};    // in units
  Color color;
};

struct PropMeshData {
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Color> colors;
  std::vector<int> indices;
};

struct PropGroup {
  std::string name;
  PropMeshData mesh;
};

struct PropBox {
  Vec3 center{0.f};
  Vec3 size{0.f};
};

struct PropData {
  std::string name;
  std::vector<PropPiece> pieces;  // the body's pieces, box by box, x fastest then y then z
  std::vector<PropBox> colliders;  // the body's boxes
  PropBox touch;                   // the trigger around the body
  PropMeshData body;               // the intact look
  std::vector<PropGroup> groups;   // in the order their first box appears
  Vec3 boundsMin{0.f}, boundsMax{0.f};  // of everything drawn
  std::vector<std::string> errors;  // the description's problems; nothing else is filled then
};

namespace PropBuilder {
PropData Build(const PropDescription& desc);
// The prototype for the description, built on first use and cached by content.
// nullptr (and one logged message naming the description and its problems) when the
// description is not sound.
GameObject* GetPrototype(const PropDescription& desc);
uint64_t ContentHash(const PropDescription& desc);
}  // namespace PropBuilder
