/*
 * Turns a figure description into plain arrays and then into a tree of prototype objects, cached
 * by content. GetPrototype hashes the description, returns a live cached tree if there is one, and
 * otherwise runs Build and then CreatePrototype. Build works in order, each step reading the one
 * before: bones, parts, skinned mesh, extras. Bones are named by their index in kBones throughout,
 * in the mesh's bone indices as well as in the object tree. Parts are stored in type order while
 * sub-meshes follow the description's order; subMeshIndex links the two.
 */
#include "figures/FigureBuilder.h"

#include <cstring>
#include <map>

#include "figures/FigurePhysics.h"
#include "figures/HumanoidClips.h"
#include "figures/VoxelPile.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/CornerShade.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {
namespace B = HumanoidBones;

// The armature in a fixed order; parents come before their children.
struct BoneSlot {
  const char* name;
  // Index of the parent in kBones itself, or -1 for the root.
  int parent;
};
// Build sums rest positions and CreatePrototype parents objects in a single forward pass, so a
// parent listed after its child would be read before it exists. Inserting a bone shifts the parent
// numbers of those after it.
const BoneSlot kBones[] = {
    {B::Hips, -1},      {B::Spine, 0},      {B::Neck, 1},       {B::UpperArmL, 1}, {B::LowerArmL, 3},
    {B::HandL, 4},      {B::UpperArmR, 1},  {B::LowerArmR, 6},  {B::HandR, 7},     {B::UpperLegL, 0},
    {B::LowerLegL, 9},  {B::UpperLegR, 0},  {B::LowerLegR, 11},
};
constexpr int kBoneCount = int(std::size(kBones));

// Linear search by name; gives -1 for a name that is not in the table.
int BoneIndex(const std::string& name) {
  for (int i = 0; i < kBoneCount; ++i)
    if (name == kBones[i].name) return i;
  return -1;
}

using P = BodyPartType;

// Voxel centres of an nx * ny * nz box around its centre, x fastest.
std::vector<Vec3> BoxVoxels(int nx, int ny, int nz, float vs) {
  // The half-voxel shift keeps the box centred for odd and even counts: at vs = 0.1, nx = 2 gives
  // x = -0.05 and 0.05, nx = 3 gives -0.1, 0 and 0.1.
  std::vector<Vec3> out;
  out.reserve(size_t(nx) * size_t(ny) * size_t(nz));
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
        out.push_back(Vec3((x + 0.5f - nx * 0.5f) * vs, (y + 0.5f - ny * 0.5f) * vs, (z + 0.5f - nz * 0.5f) * vs));
  return out;
}

// Appends the outer faces of a voxel box to a mesh: one quad per voxel face on the
// surface, with a slight checker shade so the voxels read as voxels.
struct FaceDir {
  Vec3 n, u, v;  // u x v = n: the corners -u-v, u-v, u+v, -u+v wind counter-clockwise seen from outside
};
const FaceDir kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// Boxes can be appended one after another to the same mesh, since indices are offset by the
// vertices already there. Faces share no vertices, because each needs its own normal and shade: a
// 2 x 1 x 1 box gives 10 faces, 40 vertices and 60 indices.
void AppendBox(FigureMeshData& m, const Vec3& origin, int nx, int ny, int nz, float vs, int bone) {
  const int n[3] = {nx, ny, nz};
  const float h = vs * 0.5f;
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        const int c[3] = {x, y, z};
        const Vec3 centre = origin + Vec3((x + 0.5f - nx * 0.5f) * vs, (y + 0.5f - ny * 0.5f) * vs, (z + 0.5f - nz * 0.5f) * vs);
        // Neighbours along any axis differ by one in x + y + z, so their parity, and with it the
        // shade, alternates.
        const float shade = ((x + y + z) & 1) ? 0.88f : 1.f;
        for (const FaceDir& f : kFaces) {
          // Only faces on the outside of the box.
          int axis = f.n.x != 0 ? 0 : (f.n.y != 0 ? 1 : 2);
          const int step = int(f.n[axis]);
          // Keeps a positive face only on the last voxel of its axis and a negative one only on
          // the first: with three voxels along x, the one at 2 keeps its +x face and loses its -x
          // face.
          if (step > 0 ? c[axis] != n[axis] - 1 : c[axis] != 0) continue;
          // Taken before the four corners are pushed, so it is the index of the first of them.
          const int base = int(m.vertices.size());
          const Vec3 fc = centre + f.n * h;
          const Vec3 corners[4] = {fc + (-f.u - f.v) * h, fc + (f.u - f.v) * h, fc + (f.u + f.v) * h,
                                   fc + (-f.u + f.v) * h};
          for (const Vec3& p : corners) {
            m.vertices.push_back(p);
            m.normals.push_back(f.n);
            m.colors.push_back(Color(shade, shade, shade, 1.f));
            m.boneIndices.push_back(bone);
          }
          // Two triangles sharing the diagonal from corner 0 to corner 2, both in the winding of
          // the corners.
          for (int k : {0, 1, 2, 0, 2, 3}) m.indices.push_back(base + k);
        }
      }
}

// A missing part counts as size zero, so the caller needs no null test.
Vec3 Units(const FigurePartDesc* p, float vs) { return p ? p->size * vs : Vec3(0.f); }

// Copies the arrays into a new mesh asset of the current Engine. AppendBox fills bone indices for
// rigid boxes too; they are left out here unless the mesh is skinned.
Mesh* ToMesh(const FigureMeshData& d, bool skinned) {
  Mesh* mesh = Engine::Current().CreateAsset<Mesh>();
  mesh->vertices = d.vertices;
  mesh->normals = d.normals;
  mesh->colors = d.colors;
  mesh->indices = d.indices;
  if (skinned) {
    mesh->boneIndices = d.boneIndices;
    mesh->bindposes = d.bindposes;
  }
  for (size_t i = 0; i < d.subMeshStart.size(); ++i) mesh->subMeshes.push_back({d.subMeshStart[i], d.subMeshCount[i]});
  mesh->MarkChanged();
  return mesh;
}

// Hashes every authored field in order, with its name.
class HashVisitor final : public FieldVisitor {
 public:
  uint64_t h = 1469598103934665603ull;
  // Hashes raw memory, so floats count by their bits: 0.0 and -0.0 give different results. Each
  // byte is mixed in before the multiplication, which makes the order of the bytes matter.
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  // The + 1 takes in the terminating zero, so a name cannot run together with the value bytes
  // after it.
  void Name(const char* n) { Bytes(n, std::strlen(n) + 1); }
  void Field(const char* n, bool& v) override { Name(n), Bytes(&v, sizeof v); }
  void Field(const char* n, int& v) override { Name(n), Bytes(&v, sizeof v); }
  void Field(const char* n, float& v) override { Name(n), Bytes(&v, sizeof v); }
  void Field(const char* n, std::string& v) override { Name(n), Bytes(v.data(), v.size()), Bytes("", 1); }
  void Field(const char* n, Color& v) override { Name(n), Bytes(&v, sizeof v); }
  void Field(const char* n, Vec2& v) override { Name(n), Bytes(&v, sizeof v); }
  void Field(const char* n, Vec3& v) override { Name(n), Bytes(&v, sizeof v); }
  void Field(const char* n, Quat& v) override { Name(n), Bytes(&v, sizeof v); }
  void Field(const char* n, LayerMask& v) override { Name(n), Bytes(&v.value, sizeof v.value); }
  void Field(const char* n, FloatCurve& v) override {
    Name(n);
    for (const Keyframe& k : v.keys) Bytes(&k, sizeof k);
  }
  void EnumField(const char* n, int& v, const EnumDesc&) override { Name(n), Bytes(&v, sizeof v); }
  // Only the field's name counts: descriptions that differ just in the object referenced here hash
  // the same.
  void RefField(const char* n, RefBase&, const TypeDesc&) override { Name(n); }
  // Hashes which asset is referenced, not what it contains, so changing that asset in place leaves
  // the key as it was.
  void AssetField(const char* n, RefBase& r, const TypeDesc&) override {
    Name(n);
    const ObjectHandle hd = r.handle();
    Bytes(&hd, sizeof hd);
  }
  void ListField(const char* n, ListAdapter& l) override {
    Name(n);
    const size_t size = l.Size();
    // The size goes in ahead of the elements, so an element that moves from one list to the next
    // changes the hash.
    Bytes(&size, sizeof size);
    for (size_t i = 0; i < size; ++i) l.VisitElement(*this, i);
  }
  void StructField(const char* n, StructAdapter& s) override {
    Name(n);
    s.VisitFields(*this);
  }
};

// Lives as long as the process, longer than an Engine may. The entries are Refs, which read empty
// once their object is freed, so a stale entry can be recognised.
std::map<uint64_t, Ref<GameObject>>& PrototypeCache() {
  static std::map<uint64_t, Ref<GameObject>> cache;
  return cache;
}
}  // namespace

Color FigurePaletteColor(int index) {
  static const Color kPalette[6] = {
      {0.93f, 0.26f, 0.21f, 1.f},  // red
      {0.20f, 0.55f, 0.95f, 1.f},  // blue
      {0.98f, 0.80f, 0.18f, 1.f},  // yellow
      {0.30f, 0.78f, 0.35f, 1.f},  // green
      {0.62f, 0.35f, 0.85f, 1.f},  // purple
      {0.98f, 0.55f, 0.15f, 1.f},  // orange
  };
  // The second step brings negative indices into range, as % keeps the sign: -1 gives 5 (orange)
  // and 7 gives 1 (blue).
  const int i = ((index % 6) + 6) % 6;
  return kPalette[i];
}

// Feeds the name and then whatever Fields() visits into one visitor. A field that Fields() leaves
// out cannot tell two descriptions apart, and GetPrototype would hand both the same prototype. The
// name is copied because Field takes a non-const reference.
uint64_t FigureBuilder::ContentHash(const FigureDescription& desc) {
  HashVisitor v;
  std::string name = desc.name;  // the prototype's name when displayName is empty
  v.Field("name", name);
  const_cast<FigureDescription&>(desc).Fields(v);  // the visitor only reads
  return v.h;
}

FigureData FigureBuilder::Build(const FigureDescription& desc) {
  FigureData d;
  d.name = desc.displayName.empty() ? desc.name : desc.displayName;
  if (d.name.empty()) d.name = "Figure";
  d.errors = desc.Validate();
  // The part loop below dereferences every part without a test, so nothing past this point may run
  // on a description that failed validation.
  if (!d.errors.empty()) return d;
  const float vs = desc.voxelSize;
  d.voxelSize = vs;
  d.role = desc.role;
  d.triggerColliders = desc.triggerColliders;
  auto part = [&](P t) { return desc.FindPart(t); };
  auto size = [&](P t) { return Units(part(t), vs); };

  // ---- armature, from the part sizes ----
  const Vec3 torso = size(P::Torso), head = size(P::Head);
  const float legL = size(P::LegUpperLeft).y + size(P::LegLowerLeft).y;
  const float legR = size(P::LegUpperRight).y + size(P::LegLowerRight).y;
  // The longer leg sets the height, so its foot reaches y = 0. With legs of 0.8 and 0.7 the hips
  // are at 0.8 and the shorter leg ends 0.1 above the ground.
  d.hipsHeight = std::max(legL, legR);
  // Bones not set below keep a zero offset; by default the Spine therefore coincides with the
  // Hips.
  std::vector<Vec3> local(kBoneCount, Vec3(0.f));
  local[0] = Vec3(0.f, d.hipsHeight, 0.f);
  local[BoneIndex(B::Neck)] = Vec3(0.f, torso.y, 0.f);
  for (int side = 0; side < 2; ++side) {
    const float sx = side == 0 ? -1.f : 1.f;  // left is -X
    const Vec3 ua = size(side == 0 ? P::ArmUpperLeft : P::ArmUpperRight);
    // With a torso 0.8 wide and legs 0.3 wide the leg's x is 0.25, its outer side at 0.4 like the
    // torso's. With a torso of 0.4 it is 0.15, and the legs just touch in the middle.
    const Vec3 ul = size(side == 0 ? P::LegUpperLeft : P::LegUpperRight);
    // Shoulders beside the top of the torso; the arm's top is flush with it.
    local[BoneIndex(side == 0 ? B::UpperArmL : B::UpperArmR)] = Vec3(sx * (torso.x + ua.x) * 0.5f, torso.y - ua.x * 0.5f, 0.f);
    // The shoulder joint lies half an arm's width below the arm's top, so the elbow is that much
    // closer: an upper arm 0.2 wide and 0.6 long reaches 0.1 above the joint and 0.5 below it.
    local[BoneIndex(side == 0 ? B::LowerArmL : B::LowerArmR)] = Vec3(0.f, -(ua.y - ua.x * 0.5f), 0.f);
    local[BoneIndex(side == 0 ? B::HandL : B::HandR)] =
        Vec3(0.f, -size(side == 0 ? P::ArmLowerLeft : P::ArmLowerRight).y, 0.f);
    // Legs flush with the torso's sides, never overlapping each other.
    local[BoneIndex(side == 0 ? B::UpperLegL : B::UpperLegR)] =
        Vec3(sx * std::max(ul.x * 0.5f, (torso.x - ul.x) * 0.5f), 0.f, 0.f);
    local[BoneIndex(side == 0 ? B::LowerLegL : B::LowerLegR)] = Vec3(0.f, -ul.y, 0.f);
  }
  // Runs after the defaults, replacing a bone's whole local position; its children keep their
  // offsets and move along. The names must be in kBones, as the index is not tested here.
  // hipsHeight keeps the value taken from the legs.
  for (const FigureBoneDesc& b : desc.bones) local[size_t(BoneIndex(b.name))] = b.position;
  for (int i = 0; i < kBoneCount; ++i) {
    FigureBone bone;
    bone.name = kBones[i].name;
    bone.parent = kBones[i].parent;
    bone.localPosition = local[size_t(i)];
    // Plain addition is enough because the rest pose has no rotation, and the parent's sum is
    // already in d.bones.
    bone.restPosition = (bone.parent >= 0 ? d.bones[size_t(bone.parent)].restPosition : Vec3(0.f)) + bone.localPosition;
    d.bones.push_back(bone);
  }

  // ---- parts, in type order ----
  const std::vector<BodyPartType> order = desc.EffectiveSubMeshOrder();
  for (int t = 0; t < kBodyPartCount; ++t) {
    const FigurePartDesc& pd = *part(P(t));
    FigurePart p;
    p.type = P(t);
    p.bone = BoneIndex(FigurePartBone(p.type));
    p.size = pd.size * vs;
    // Sizes are in voxels. The count drops any fraction while p.size keeps it, so the mesh and the
    // collider agree only for whole numbers.
    p.countX = int(pd.size.x);
    p.countY = int(pd.size.y);
    p.countZ = int(pd.size.z);
    // Head and torso stand on their joint and the other parts hang from it. Upper arms are raised
    // by half their width, which matches the shoulder and elbow positions set above.
    switch (p.type) {
      case P::Head:
      case P::Torso: p.center = Vec3(0.f, p.size.y * 0.5f, 0.f); break;
      case P::ArmUpperLeft:
      case P::ArmUpperRight: p.center = Vec3(0.f, -p.size.y * 0.5f + p.size.x * 0.5f, 0.f); break;
      default: p.center = Vec3(0.f, -p.size.y * 0.5f, 0.f); break;
    }
    // Offsets are already in units, unlike sizes, so they are not multiplied by the voxel size.
    p.center += pd.offset;
    p.voxels = BoxVoxels(p.countX, p.countY, p.countZ, vs);
    // The reverse of the order list: if Torso is listed first, parts[1] gets subMeshIndex 0.
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == p.type) p.subMeshIndex = int(i);
    p.indestructible = pd.indestructible;
    // Pairs of limbs share a colour: head, torso, upper arms, lower arms, upper legs, lower legs.
    static const int kSlot[kBodyPartCount] = {0, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    p.color = pd.color.IsUnset() ? FigurePaletteColor(kSlot[t]) : pd.color;
    d.parts.push_back(std::move(p));
  }
  // The head stands on the neck, so its top is the neck plus the head's height and offset. Extras
  // such as a hat are not counted.
  d.height = d.bones[size_t(BoneIndex(B::Neck))].restPosition.y + head.y + part(P::Head)->offset.y;

  // ---- the skinned mesh: sub-meshes in the stated order ----
  for (BodyPartType t : order) {
    const FigurePart& p = d.parts[size_t(t)];
    const int start = int(d.mesh.indices.size());
    // Vertices are stored in figure space at rest; the bind poses below take them back into the
    // space of their bone.
    AppendBox(d.mesh, d.bones[size_t(p.bone)].restPosition + p.center, p.countX, p.countY, p.countZ, vs, p.bone);
    d.mesh.subMeshStart.push_back(start);
    d.mesh.subMeshCount.push_back(int(d.mesh.indices.size()) - start);
  }
  // The inverse of the bone's rest transform, which is a pure translation.
  for (const FigureBone& b : d.bones) d.mesh.bindposes.push_back(glm::translate(Mat4(1.f), -b.restPosition));
  // Where parts meet (the head on the torso, the arms beside it, the legs under the
  // hips) the corners darken softly.
  {
    std::vector<MeshBounds> solids;
    for (BodyPartType t : order) {
      const FigurePart& p = d.parts[size_t(t)];
      const Vec3 c = d.bones[size_t(p.bone)].restPosition + p.center;
      const Vec3 half = Vec3(float(p.countX), float(p.countY), float(p.countZ)) * (vs * 0.5f);
      solids.push_back({c - half, c + half});
    }
    // Done once all the parts are in the mesh, because the shading comes from one part meeting
    // another. Extras have meshes of their own and are not among the solids.
    CornerShade::Bake(d.mesh.vertices, d.mesh.normals, d.mesh.indices, solids, vs, d.mesh.colors);
  }

  // ---- extras ----
  for (const FigureExtraDesc& e : desc.extras) {
    FigureExtra x;
    x.kind = e.kind;
    x.name = e.name.empty() ? EnumNames<FigureExtraKind>::names[int(e.kind)] : e.name;
    x.part = int(e.part);
    x.size = e.size * vs;
    x.color = e.color;
    x.voxels = BoxVoxels(int(e.size.x), int(e.size.y), int(e.size.z), vs);
    // A prop ignores the part's centre and hangs on the right hand, placed by its offset alone.
    if (e.kind == FigureExtraKind::Prop) {
      x.bone = BoneIndex(B::HandR);
      x.center = e.offset;
    } else {
      const FigurePart& p = d.parts[size_t(x.part)];
      x.bone = p.bone;
      // Local to the bone, like a part's centre: a part centre at y = 0.3 and an offset of 0.4
      // give 0.7. CreatePrototype subtracts the 0.3 again, since the object goes under the part's
      // object.
      x.center = p.center + e.offset;
    }
    d.extras.push_back(std::move(x));
  }
  return d;
}

// Every role other than "Villager", an empty one included, gets the enemy state machine.
const char* FigureBuilder::StateMachinePath(const std::string& role) {
  return role == "Villager" ? "animations/Villager.json" : "animations/Enemy.json";
}

// Returns nullptr for data that carries errors or has no bones. Bones are created first, since the
// skin, the parts and the extras all attach to them.
GameObject* FigureBuilder::CreatePrototype(const FigureData& d) {
  if (!d.errors.empty() || d.bones.empty()) return nullptr;
  GameObject* root = GameObject::CreatePrototype(d.name);
  Animator* animator = root->AddComponent<Animator>();
  // The clips were made for hips 1 unit high.
  animator->positionScale = d.hipsHeight;
  // The controller stays empty when the asset is not found or is not a state machine.
  animator->controller = dynamic_cast<AnimatorStateMachine*>(
      Engine::Current().LoadAsset(StateMachinePath(d.role)));

  GameObject* body = GameObject::CreatePrototype("Body", root->transform());
  GameObject* armature = GameObject::CreatePrototype("Armature", root->transform());
  std::vector<GameObject*> bones;
  for (const FigureBone& b : d.bones) {
    Transform* parent = b.parent >= 0 ? bones[size_t(b.parent)]->transform() : armature->transform();
    GameObject* g = GameObject::CreatePrototype(b.name, parent);
    g->transform()->SetLocalPosition(b.localPosition);
    bones.push_back(g);
  }

  auto* skin = body->AddComponent<SkinnedMeshRenderer>();
  skin->sharedMesh = ToMesh(d.mesh, true);
  // Same order as d.bones, which the mesh's bone indices and bind poses rely on.
  for (GameObject* b : bones) skin->bones.push_back(b->transform());
  skin->rootBone = bones[0]->transform();
  // Sized up front because the loop goes by part type while the slots go by sub-mesh, so they are
  // not filled in sequence.
  skin->materials.resize(d.parts.size());
  for (const FigurePart& p : d.parts) skin->materials[size_t(p.subMeshIndex)] = Material::Create("Lit", p.color);

  std::vector<GameObject*> partObjects;
  for (const FigurePart& p : d.parts) {
    GameObject* g = GameObject::CreatePrototype(FigurePartName(p.type), bones[size_t(p.bone)]->transform());
    g->transform()->SetLocalPosition(p.center);
    FigurePhysics::AddBoxCollider(g, p.size, d.triggerColliders);
    // The part's loose voxels, kept as data until the part breaks.
    auto* pile = g->AddComponent<VoxelPile>();
    pile->partType = int(p.type);
    pile->indestructible = p.indestructible;
    pile->voxelSize = d.voxelSize;
    pile->voxels = p.voxels;
    partObjects.push_back(g);
  }

  for (const FigureExtra& x : d.extras) {
    Transform* parent = x.kind == FigureExtraKind::Prop ? bones[size_t(x.bone)]->transform()
                                                         : partObjects[size_t(x.part)]->transform();
    GameObject* g = GameObject::CreatePrototype(x.name, parent);
    // Centre relative to the part object (or the hand for a prop).
    g->transform()->SetLocalPosition(x.kind == FigureExtraKind::Prop ? x.center : x.center - d.parts[size_t(x.part)].center);
    FigureMeshData md;
    // Build scaled the size to units; this recovers the voxel counts. Rounding matters, as 0.3 /
    // 0.1 may come out just under 3 and truncation would lose a layer. The bone argument is a
    // dummy, since the mesh is not skinned.
    AppendBox(md, Vec3(0.f), int(std::lround(x.size.x / d.voxelSize)), int(std::lround(x.size.y / d.voxelSize)),
              int(std::lround(x.size.z / d.voxelSize)), d.voxelSize, 0);
    md.subMeshStart.push_back(0);
    md.subMeshCount.push_back(int(md.indices.size()));
    Mesh* mesh = ToMesh(md, false);
    Material* mat = Material::Create("Lit", x.color);
    // The collider sits on the weak spot's own object, above both children, so it does not depend
    // on which of them is active. Broken starts inactive, leaving only Normal to be seen.
    if (x.kind == FigureExtraKind::WeakSpot) {
      FigurePhysics::AddBoxCollider(g, x.size, d.triggerColliders);
      GameObject* normal = GameObject::CreatePrototype("Normal", g->transform());
      auto* r = normal->AddComponent<MeshRenderer>();
      r->mesh = mesh;
      r->materials.push_back(mat);
      GameObject* broken = GameObject::CreatePrototype("Broken", g->transform());
      auto* pile = broken->AddComponent<VoxelPile>();
      pile->partType = int(d.parts[size_t(x.part)].type);
      pile->voxelSize = d.voxelSize;
      pile->voxels = x.voxels;
      broken->SetActive(false);
    } else {
      auto* r = g->AddComponent<MeshRenderer>();
      r->mesh = mesh;
      r->materials.push_back(mat);
    }
  }
  return root;
}

GameObject* FigureBuilder::GetPrototype(const FigureDescription& desc) {
  const uint64_t key = ContentHash(desc);
  auto& cache = PrototypeCache();
  auto it = cache.find(key);
  // An entry whose object has been freed counts as a miss; the tree is built again and replaces it
  // below.
  if (it != cache.end() && it->second) return it->second.get();
  FigureData d = Build(desc);
  // Failures are not cached, so each call with an unsound description validates and logs again.
  if (!d.errors.empty()) {
    std::string msg = (desc.assetPath.empty() ? d.name : desc.assetPath) + ": cannot build the figure:";
    for (const std::string& e : d.errors) msg += "\n  " + e;
    Log::Error(msg);
    return nullptr;
  }
  GameObject* proto = CreatePrototype(d);
  cache[key] = proto;
  return proto;
}
