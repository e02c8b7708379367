#include "characters/EnemyPrototype.h"

#include "characters/BodyPart.h"
#include "characters/VoxelColorCharacter.h"
#include "characters/WeakSpot.h"
#include "platform/anim/Animator.h"
#include "platform/anim/FigureBuilder.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Material.h"

namespace {
// What hangs on what: a lost upper limb takes its lower limb along, a lost torso
// takes the head and both upper arms.
struct Hanging {
  BodyPartType part;
  std::vector<BodyPartType> dependents;
};
const Hanging kHanging[] = {
    {BodyPartType::Torso, {BodyPartType::Head, BodyPartType::ArmUpperLeft, BodyPartType::ArmUpperRight}},
    {BodyPartType::ArmUpperLeft, {BodyPartType::ArmLowerLeft}},
    {BodyPartType::ArmUpperRight, {BodyPartType::ArmLowerRight}},
    {BodyPartType::LegUpperLeft, {BodyPartType::LegLowerLeft}},
    {BodyPartType::LegUpperRight, {BodyPartType::LegLowerRight}},
};
}  // namespace

GameObject* EnemyPrototype::Make(const FigureDescription& figure, const EnemyPrototypeSettings& s) {
  GameObject* source = FigureBuilder::GetPrototype(figure);
  if (!source) return nullptr;
  // The figure's prototype is shared by content: work on a copy of it.
  GameObject* holder = GameObject::CreatePrototype("EnemyTemplates");
  GameObject* root = Instantiate(source, holder->transform());
  root->transform()->SetParent(nullptr, false);
  root->name = source->name;
  root->tag = "Enemies";

  if (s.stateMachine)
    if (Animator* a = root->GetComponent<Animator>()) a->controller = s.stateMachine;
  auto* agent = root->AddComponent<NavMeshAgent>();
  agent->speed = s.walkSpeed;
  agent->angularSpeed = s.turnSpeed;
  agent->radius = 0.4f;
  auto* c = root->AddComponent<VoxelColorCharacter>();
  c->colorConfig = s.colorConfig;
  c->transparentMaterial = s.transparentMaterial;
  c->walkSpeed = s.walkSpeed;
  c->turnSpeed = s.turnSpeed;
  c->numVoxelsDivider = s.numVoxelsDivider;
  c->voxelScaleMultiplier = s.voxelScaleMultiplier;
  if (Transform* armature = root->transform()->Find("Armature")) c->armature = armature->gameObject();

  BodyPart* parts[10] = {};
  const std::vector<FigurePartType> order = figure.EffectiveSubMeshOrder();
  for (size_t i = 0; i < order.size(); ++i) {
    const BodyPartType type = BodyPartType(int(order[i]));
    c->bodyPartsSubmeshIndexMap.push_back({type, int(i)});
    Transform* t = root->transform()->FindDeep(FigurePartName(order[i]));
    if (!t) continue;
    auto* bp = t->gameObject()->AddComponent<BodyPart>();
    bp->bodyPartType = type;
    if (const FigurePartDesc* d = figure.FindPart(order[i])) bp->indestructible = d->indestructible;
    if (Transform* pile = t->Find("DestroyedState")) bp->destroyedState = pile->gameObject();
    parts[int(type)] = bp;
  }
  for (const Hanging& h : kHanging) {
    BodyPart* bp = parts[int(h.part)];
    if (!bp) continue;
    for (BodyPartType d : h.dependents)
      if (parts[int(d)]) bp->dependentParts.emplace_back(parts[int(d)]);
  }

  for (const FigureExtraDesc& x : figure.extras) {
    if (x.kind != FigureExtraKind::WeakSpot) continue;
    const std::string name = x.name.empty() ? "WeakSpot" : x.name;
    Transform* partObject = root->transform()->FindDeep(FigurePartName(x.part));
    Transform* t = partObject ? partObject->Find(name) : nullptr;
    if (!t) continue;
    auto* w = t->gameObject()->AddComponent<WeakSpot>();
    w->bodyPart = parts[int(x.part)];
    if (Transform* n = t->Find("Normal")) w->normalState = n->gameObject();
    if (Transform* b = t->Find("Broken")) w->destroyedState = b->gameObject();
  }
  return root;
}
