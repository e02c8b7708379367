/*
 * Ties the body part types to names and armature bones, lists the fields of an authored figure,
 * and checks the figure before it is built. The Fields methods hand each member to a visitor under
 * its key in the file. Validate gathers readable problems instead of stopping at the first, and
 * CollectProblems passes them on. FindPart and EffectiveSubMeshOrder answer questions about the
 * parts and change nothing.
 */
#include "figures/FigureDescription.h"

#include <cmath>

#include "figures/HumanoidClips.h"

const char* FigurePartName(BodyPartType t) {
  const int i = int(t);
  // The range test comes before the table lookup, so a bad enum value gives "?" instead of reading
  // past the names.
  return i >= 0 && i < kBodyPartCount ? EnumNames<BodyPartType>::names[i] : "?";
}

const char* FigurePartBone(BodyPartType t) {
  namespace B = HumanoidBones;
  switch (t) {
    case BodyPartType::Head: return B::Neck;
    case BodyPartType::Torso: return B::Spine;
    case BodyPartType::ArmUpperLeft: return B::UpperArmL;
    case BodyPartType::ArmUpperRight: return B::UpperArmR;
    case BodyPartType::ArmLowerLeft: return B::LowerArmL;
    case BodyPartType::ArmLowerRight: return B::LowerArmR;
    case BodyPartType::LegUpperLeft: return B::UpperLegL;
    case BodyPartType::LegUpperRight: return B::UpperLegR;
    case BodyPartType::LegLowerLeft: return B::LowerLegL;
    case BodyPartType::LegLowerRight: return B::LowerLegR;
  }
  // Reached just for a value outside the enum; Hips is the root of the armature.
  return B::Hips;
}

void FigurePartDesc::Fields(FieldVisitor& v) {
  Visit(v, "type", type);
  Visit(v, "size", size);
  Visit(v, "offset", offset);
  Visit(v, "indestructible", indestructible);
  Visit(v, "color", color);
}

void FigureBoneDesc::Fields(FieldVisitor& v) {
  Visit(v, "name", name);
  Visit(v, "position", position);
}

void FigureExtraDesc::Fields(FieldVisitor& v) {
  Visit(v, "kind", kind);
  Visit(v, "name", name);
  Visit(v, "part", part);
  Visit(v, "size", size);
  Visit(v, "offset", offset);
  Visit(v, "color", color);
}

void FigureDescription::Fields(FieldVisitor& v) {
  Visit(v, "displayName", displayName);
  Visit(v, "role", role);
  Visit(v, "voxelSize", voxelSize);
  Visit(v, "parts", parts);
  Visit(v, "subMeshOrder", subMeshOrder);
  Visit(v, "bones", bones);
  Visit(v, "extras", extras);
  Visit(v, "triggerColliders", triggerColliders);
}

// Gives the first match, or nullptr. The pointer aims into `parts`, so adding or removing parts
// can leave it dangling.
const FigurePartDesc* FigureDescription::FindPart(BodyPartType t) const {
  for (const FigurePartDesc& p : parts)
    if (p.type == t) return &p;
  return nullptr;
}

std::vector<BodyPartType> FigureDescription::EffectiveSubMeshOrder() const {
  if (!subMeshOrder.empty()) return subMeshOrder;
  std::vector<BodyPartType> order;
  for (int i = 0; i < kBodyPartCount; ++i) order.push_back(BodyPartType(i));
  return order;
}

namespace {
constexpr float kMaxVoxels = 64.f;

bool WholeVoxels(const Vec3& s) {
  // The range test is written negated so that NaN, which fails both comparisons, is refused too.
  // 64 passes; 6.5 fails because its floor is 6.
  for (int i = 0; i < 3; ++i)
    if (!(s[i] >= 1.f && s[i] <= kMaxVoxels) || std::floor(s[i]) != s[i]) return false;
  return true;
}

// Compares text, not pointers, and is case-sensitive: "UpperArm.L" matches, "upperarm.l" does not.
bool IsBone(const std::string& n) {
  namespace B = HumanoidBones;
  for (const char* b : {B::Hips, B::Spine, B::Neck, B::UpperArmL, B::LowerArmL, B::HandL, B::UpperArmR, B::LowerArmR,
                        B::HandR, B::UpperLegL, B::LowerLegL, B::UpperLegR, B::LowerLegR})
    if (n == b) return true;
  return false;
}
}  // namespace

std::vector<std::string> FigureDescription::Validate() const {
  std::vector<std::string> out;
  if (!(voxelSize > 0.f && voxelSize <= 1.f)) out.push_back("voxelSize: expected a size above 0 and at most 1");
  if (role != "Enemy" && role != "Villager") out.push_back("role: expected \"Enemy\" or \"Villager\", got \"" + role + "\"");
  int seen[kBodyPartCount] = {};
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string at = "parts[" + std::to_string(i) + "]";
    const int t = int(parts[i].type);
    if (t < 0 || t >= kBodyPartCount) {
      out.push_back(at + ".type: expected one of the ten part types");
      // The type indexes `seen` below, so an unknown one must leave here; its size then goes
      // unchecked.
      continue;
    }
    // The count is read before it is raised: the first Head sees 0 and passes, a second sees 1 and
    // is reported.
    if (seen[t]++) out.push_back(at + ".type: " + FigurePartName(parts[i].type) + " is listed twice");
    if (!WholeVoxels(parts[i].size)) out.push_back(at + ".size: expected whole numbers of voxels from 1 to 64");
  }
  for (int t = 0; t < kBodyPartCount; ++t)
    if (!seen[t]) out.push_back(std::string("parts: missing the part ") + FigurePartName(BodyPartType(t)));
  // An empty order is valid and means the type order; once given, it has to name each part.
  if (!subMeshOrder.empty()) {
    int listed[kBodyPartCount] = {};
    for (size_t i = 0; i < subMeshOrder.size(); ++i) {
      const int t = int(subMeshOrder[i]);
      if (t >= 0 && t < kBodyPartCount && listed[t]++)
        out.push_back("subMeshOrder[" + std::to_string(i) + "]: " + FigurePartName(subMeshOrder[i]) +
                      " is listed twice");
    }
    for (int t = 0; t < kBodyPartCount; ++t)
      if (!listed[t]) out.push_back(std::string("subMeshOrder: missing the part ") + FigurePartName(BodyPartType(t)));
  }
  for (size_t i = 0; i < bones.size(); ++i)
    if (!IsBone(bones[i].name))
      out.push_back("bones[" + std::to_string(i) + "].name: \"" + bones[i].name + "\" is not a bone of the armature");
  for (size_t i = 0; i < extras.size(); ++i)
    if (!WholeVoxels(extras[i].size))
      out.push_back("extras[" + std::to_string(i) + "].size: expected whole numbers of voxels from 1 to 64");
  return out;
}

void FigureDescription::CollectProblems(std::vector<std::string>& out) const {
  // Appends, so problems already in `out` stay. The strings may be moved because Validate returns
  // a fresh vector.
  for (std::string& p : Validate()) out.push_back(std::move(p));
}
