/*
 * Visits the authored fields of a prop and its boxes, and gathers a prop's problems in one pass,
 * going on past a bad box so that later ones are reported too.
 */
#include "figures/PropDescription.h"

#include <cmath>

namespace {
// Both bounds are included; NaN fails the comparisons and so is refused.
bool Whole(float f, float lo, float hi) { return f >= lo && f <= hi && std::floor(f) == f; }
}  // namespace

void PropBoxDesc::Fields(FieldVisitor& v) {
  Visit(v, "group", group);
  Visit(v, "size", size);
  Visit(v, "offset", offset);
  Visit(v, "color", color);
  Visit(v, "pieces", pieces);
}

void PropDescription::Fields(FieldVisitor& v) {
  Visit(v, "displayName", displayName);
  Visit(v, "voxelSize", voxelSize);
  Visit(v, "boxes", boxes);
}

void PropDescription::CollectProblems(std::vector<std::string>& out) const {
  for (std::string& p : Validate()) out.push_back(std::move(p));
}

std::vector<std::string> PropDescription::Validate() const {
  std::vector<std::string> out;
  if (!(voxelSize > 0.f && voxelSize <= 1.f)) out.push_back("voxelSize: expected a size above 0 and at most 1");
  bool body = false;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const PropBoxDesc& b = boxes[i];
    const std::string at = "boxes[" + std::to_string(i) + "]";
    // Noted before the size check, so a body box with a bad size does not also bring the
    // missing-body message.
    body = body || b.group.empty();
    bool sized = true;
    for (int a = 0; a < 3; ++a) sized = sized && Whole(b.size[a], 1.f, 64.f);
    if (!sized) {
      out.push_back(at + ".size: expected whole numbers of voxels from 1 to 64");
      // The pieces are measured against the size, so they are not checked when the size itself is
      // wrong.
      continue;
    }
    for (int a = 0; a < 3; ++a)
      if (!Whole(b.pieces[a], 1.f, b.size[a])) {
        out.push_back(at + ".pieces: expected whole numbers from 1 to the box's voxels along each axis");
        break;
      }
  }
  if (!body) out.push_back("boxes: expected at least one box of the prop's body (no group)");
  return out;
}
