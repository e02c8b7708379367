// A prop as authored (assets/props/*.json): boxes of voxels, each split into pieces
// that fly apart when the prop breaks. Boxes of a named group (a crate's parachute)
// are drawn but never break. The PropBuilder turns it into the intact look (one
// mesh), its colliders, and the broken look (one rigid body a piece).
//
//   {"displayName": "Barrel", "voxelSize": 0.1,
//    "boxes": [{"size": [8, 10, 8], "offset": [0, 0.5, 0], "color": [0.55, 0.35, 0.2, 1],
//               "pieces": [2, 3, 2]}]}
//
// Offsets are the box centres in units from the prop's origin, which stands on the
// ground (y = 0 is the bottom of a prop that stands).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"

// The child of a built prop that carries its touch volume: a trigger around the body
// on the "Ignore Raycast" layer, so that aiming rays and missiles pass it while
// enemies walking into the prop are told.
inline constexpr const char* kPropTouchVolume = "Touch";

struct PropBoxDesc {
  std::string group;  // empty: the prop's body, which breaks; otherwise a named part kept whole
  Vec3 size{4.f, 4.f, 4.f};  // in voxels along x, y, z; whole numbers
  Vec3 offset{0.f};          // the box centre, in units
  Color color{0.6f, 0.45f, 0.3f, 1.f};
  // How many pieces the box splits into along each axis (whole numbers, at most
  // the box's voxels along that axis).
  Vec3 pieces{1.f, 1.f, 1.f};
  void Fields(FieldVisitor& v);
};

class PropDescription : public Asset {
  CS_OBJECT(PropDescription)

 public:
  std::string displayName;  // the prototype's name; the file's name when empty
  float voxelSize = 0.1f;
  std::vector<PropBoxDesc> boxes;

  void Fields(FieldVisitor& v) override;
  void CollectProblems(std::vector<std::string>& out) const override;

  // Every problem, each naming its place ("boxes[2].pieces: expected whole numbers
  // from 1 to the box's voxels"); empty when the prop can be built.
  std::vector<std::string> Validate() const;
};
