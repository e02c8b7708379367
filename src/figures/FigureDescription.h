// A voxel figure as authored (assets/figures/*.json): ten body parts on a humanoid
// armature, each a box of voxels. The FigureBuilder turns it into a skinned mesh
// with one sub-mesh a part, a collider a part, a hidden voxel pile a part and the
// armature an Animator drives.
//
//   {"name": "Grunt", "voxelSize": 0.1,
//    "parts": [{"type": "Head", "size": [6, 6, 6]}, {"type": "Torso", "size": [8, 9, 5]}, ...],
//    "subMeshOrder": ["Head", "Torso", ...],
//    "extras": [{"kind": "Hat", "part": "Head", "size": [7, 2, 7], "offset": [0, 0.35, 0],
//                "color": [0.2, 0.2, 0.2, 1]}]}
//
// Bones are placed from the part sizes (feet on the ground at y = 0, legs under the
// hips, torso on the hips, head on the torso, arms at the shoulders); `bones` may
// move any of them.
#pragma once

#include <string>
#include <vector>

#include "figures/BodyPartType.h"
#include "platform/core/Asset.h"

const char* FigurePartName(BodyPartType t);
// The bone a part hangs on ("Neck" for the head, "UpperArm.L" for ArmUpperLeft ...).
const char* FigurePartBone(BodyPartType t);

// Decor: a box drawn on its part and nothing else (eyes, mouths, hair, shoes).
enum class FigureExtraKind { WeakSpot, Hat, Prop, Decor };
template <>
struct EnumNames<FigureExtraKind> {
  static constexpr const char* names[] = {"WeakSpot", "Hat", "Prop", "Decor"};
};

struct FigurePartDesc {
  BodyPartType type = BodyPartType::Head;
  Vec3 size{4.f, 4.f, 4.f};  // in voxels along x, y, z; whole numbers
  // Moves the box from its place on the bone, in units.
  Vec3 offset{0.f};
  // Parts a missile cannot destroy (armour); their pile is still built.
  bool indestructible = false;
  // The colour the figure viewer and the default materials use; unset (all zero)
  // takes the part's colour from the palette.
  Color color{0.f, 0.f, 0.f, 0.f};
  void Fields(FieldVisitor& v);
};

struct FigureBoneDesc {
  std::string name;  // one of the armature's bones
  Vec3 position{0.f};  // local, relative to its parent bone
  void Fields(FieldVisitor& v);
};

// An optional object tied to a part: a weak spot (a box of voxels with its own
// collider), a hat or a held prop (a box drawn with its own mesh).
struct FigureExtraDesc {
  FigureExtraKind kind = FigureExtraKind::Hat;
  std::string name;  // the object's name; the kind's name when empty
  BodyPartType part = BodyPartType::Head;
  Vec3 size{2.f, 2.f, 2.f};  // in voxels
  Vec3 offset{0.f};  // from the part's centre, in units
  Color color{0.5f, 0.5f, 0.5f, 1.f};
  void Fields(FieldVisitor& v);
};

class FigureDescription : public Asset {
  CS_OBJECT(FigureDescription)

 public:
  std::string displayName;  // the prototype's name; the file's name when empty
  // "Enemy" or "Villager": which state machine the viewer runs it with.
  std::string role = "Enemy";
  float voxelSize = 0.1f;
  std::vector<FigurePartDesc> parts;  // each of the ten parts once
  // The sub-mesh index of each part is its position here; empty means the parts'
  // type order (Head 0 ... LegLowerRight 9).
  std::vector<BodyPartType> subMeshOrder;
  std::vector<FigureBoneDesc> bones;  // moved bones only
  std::vector<FigureExtraDesc> extras;
  // Part colliders are triggers (aiming rays and missiles still find them; props
  // that walk into a part are reported, nothing is pushed).
  bool triggerColliders = true;

  void Fields(FieldVisitor& v) override;
  // The problems Validate() finds: the asset database refuses a file that has any.
  void CollectProblems(std::vector<std::string>& out) const override;

  // Every problem, each naming its place ("parts[3].size: expected whole numbers
  // of voxels from 1 to 64"); empty when the figure can be built.
  std::vector<std::string> Validate() const;
  const FigurePartDesc* FindPart(BodyPartType t) const;
  // The sub-mesh order in effect (subMeshOrder, or the type order).
  std::vector<BodyPartType> EffectiveSubMeshOrder() const;
};
