// Turns a FigureDescription into a figure, in two steps:
//
//   FigureData data = FigureBuilder::Build(desc);        // plain arrays, no engine objects
//   GameObject* proto = FigureBuilder::GetPrototype(desc); // cached prototype tree
//   GameObject* enemy = Instantiate(proto, parent);
//
// The prototype tree (the game adds its own components to the named objects):
//
//   <name>                    Animator (positionScale = hips height; the state machine of
//                             the role, animations/Enemy.json or Villager.json, when the
//                             engine has an asset loader)
//     Body                    SkinnedMeshRenderer: one sub-mesh a part, in the
//                             description's sub-mesh order, one material a sub-mesh
//     Armature
//       Hips                  (the root bone: the armature's first child)
//         Spine
//           Torso             BoxCollider and VoxelPile (the part's voxels, as data)
//           Neck
//             Head            ... the same for every part, named after its type
//           UpperArm.L / LowerArm.L / Hand.L, UpperArm.R / LowerArm.R / Hand.R
//         UpperLeg.L / LowerLeg.L, UpperLeg.R / LowerLeg.R
//
// Extras: a "WeakSpot" under its part (BoxCollider; children Normal with a
// MeshRenderer and Broken, inactive, with a VoxelPile), a "Hat" or a "Decor" under its
// part, a "Prop" under Hand.R (MeshRenderer each, no collider).
//
// The build is deterministic: the same description gives the same arrays, and the
// prototype is made once per distinct description (by content) for the Engine's life.
#pragma once

#include <string>
#include <vector>

#include "figures/FigureDescription.h"

class GameObject;

struct FigureBone {
  std::string name;
  int parent = -1;  // index in FigureData::bones; -1 for Hips
  Vec3 localPosition{0.f};
  Vec3 restPosition{0.f};  // relative to the figure's root (the rest pose has no rotation)
};

struct FigurePart {
  BodyPartType type = BodyPartType::Head;
  int bone = 0;
  Vec3 center{0.f};      // the box centre, local to its bone
  Vec3 size{0.f};        // in units
  int countX = 0, countY = 0, countZ = 0;  // voxels along each axis
  std::vector<Vec3> voxels;  // centres, local to the box centre, x fastest then y then z
  int subMeshIndex = 0;
  bool indestructible = false;
  Color color;
};

struct FigureExtra {
  FigureExtraKind kind = FigureExtraKind::Hat;
  std::string name;
  int part = -1;  // index in FigureData::parts (the part it is tied to)
  int bone = 0;   // the bone it hangs on
  Vec3 center{0.f};  // local to its bone
  Vec3 size{0.f};
  std::vector<Vec3> voxels;  // local to its centre
  Color color;
};

// A skinned mesh as arrays, laid out as the render module's Mesh wants them.
struct FigureMeshData {
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Color> colors;
  std::vector<int> boneIndices;
  std::vector<int> indices;
  std::vector<int> subMeshStart, subMeshCount;  // per sub-mesh: index range
  std::vector<Mat4> bindposes;  // per bone
};

struct FigureData {
  std::string name;
  std::string role = "Enemy";
  float voxelSize = 0.1f;
  float hipsHeight = 1.f;
  float height = 2.f;  // top of the head above the feet
  std::vector<FigureBone> bones;
  std::vector<FigurePart> parts;  // in type order: parts[i].type == i
  std::vector<FigureExtra> extras;
  FigureMeshData mesh;
  bool triggerColliders = true;
  std::vector<std::string> errors;  // the description's problems; nothing else is filled then
};

// The palette the viewer and the default materials use until colour configurations
// are applied: six distinct colours, picked by part type.
Color FigurePaletteColor(int index);

namespace FigureBuilder {
FigureData Build(const FigureDescription& desc);
// The prototype for the description, built on first use and cached by content.
// nullptr (and one logged message naming the description and its problems) when the
// description is not sound.
GameObject* GetPrototype(const FigureDescription& desc);
// The state machine a figure of this role is given ("animations/Enemy.json" or
// "animations/Villager.json").
const char* StateMachinePath(const std::string& role);
// Makes the prototype from already built data (not cached).
GameObject* CreatePrototype(const FigureData& data);
// A stable hash of a description's authored fields.
uint64_t ContentHash(const FigureDescription& desc);
}  // namespace FigureBuilder
