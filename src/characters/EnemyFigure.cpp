/*
 * Turns a bare enemy object into a complete figure in Awake. DressInFigure copies the prototype's
 * children, rebinds the bones and sets up the animator; Awake then finds the copied part objects
 * by name and adds the BodyPart and WeakSpot components to them. The parts are gathered in a table
 * by type, which the later steps use to link dependents and weak spots. Last, the fields a
 * VoxelColorCharacter on the same object has left empty are filled in.
 */
#include "characters/EnemyFigure.h"

#include "characters/BodyPart.h"
#include "characters/VoxelColorCharacter.h"
#include "characters/WeakSpot.h"
#include "figures/FigureBuilder.h"
#include "figures/FigureDescription.h"
#include "figures/HumanoidClips.h"
#include "figures/VoxelPile.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorStateMachine.h"
#include "platform/core/FieldCopy.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {
// What hangs on what: a lost upper limb takes its lower limb along.
struct Hanging {
  BodyPartType part;
  std::vector<BodyPartType> dependents;
};
const Hanging kLimbs[] = {
    {BodyPartType::ArmUpperLeft, {BodyPartType::ArmLowerLeft}},
    {BodyPartType::ArmUpperRight, {BodyPartType::ArmLowerRight}},
    {BodyPartType::LegUpperLeft, {BodyPartType::LegLowerLeft}},
    {BodyPartType::LegUpperRight, {BodyPartType::LegLowerRight}},
};
// The lower arms are not listed here: they hang on the upper arms through kLimbs.
const Hanging kTorso = {BodyPartType::Torso, {BodyPartType::Head, BodyPartType::ArmUpperLeft, BodyPartType::ArmUpperRight}};

// The part's destroyed state: a hidden child holding the part's voxel pile, so that
// the pile can leave the figure when the part breaks while the part object (and
// whatever hangs on it) stays on its bone.
GameObject* PileObjectFor(GameObject* part) {
  // A part that already has its destroyed state keeps it, and no second pile is made.
  if (Transform* existing = part->transform()->Find("DestroyedState")) return existing->gameObject();
  VoxelPile* source = part->GetComponent<VoxelPile>();
  if (!source) return nullptr;
  GameObject* d = GameObject::Create("DestroyedState", part->transform());
  auto* pile = d->AddComponent<VoxelPile>();
  CopyFields([source](FieldVisitor& v) { source->Fields(v); }, [pile](FieldVisitor& v) { pile->Fields(v); }, {});
  d->SetActive(false);
  // Only after its fields have been copied may the part's own pile go; from then on the hidden
  // child holds the voxels. A part with neither a child nor a pile has returned null above.
  Destroy(source);
  return d;
}
}  // namespace

void EnemyFigure::Fields(FieldVisitor& v) {
  Visit(v, "figure", figure);
  Visit(v, "stateMachine", stateMachine);
  Visit(v, "torsoCarriesHeadAndArms", torsoCarriesHeadAndArms);
  Visit(v, "weakSpotBreakFeedback", weakSpotBreakFeedback);
  Visit(v, "partBurstFeedback", partBurstFeedback);
}

void EnemyFigure::CollectProblems(std::vector<std::string>& out) const {
  // With no state machine named here nothing is checked, even though the figure's own machine
  // would then run.
  if (const AnimatorStateMachine* sm = stateMachine.get())
    Animator::CheckEventBindings(*sm, gameObject(), "stateMachine", out);
}

Animator* DressInFigure(GameObject* root, const FigureDescription& figure,
                        const AssetRef<AnimatorStateMachine>& stateMachine) {
  GameObject* proto = FigureBuilder::GetPrototype(figure);  // logs why when it cannot
  if (!proto) return nullptr;
  // Only the children are copied, not the prototype object itself, so components on the
  // prototype's root do not come along. That is why the animator's settings are carried over by
  // hand below.
  for (Transform* child : proto->transform()->children()) Instantiate(child->gameObject(), root->transform(), false);
  // Each child is copied on its own, so the skinned mesh's bones still name the
  // prototype's armature: point them at this object's copies, found by name.
  for (SkinnedMeshRenderer* r : root->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
    // An empty bone stays empty and one already under this root is kept; any other is replaced by
    // the object of the same name under the root. Bone names must therefore be unique there.
    auto own = [root](const Ref<Transform>& bone) -> Transform* {
      Transform* b = bone.get();
      if (!b || b->IsChildOf(root->transform())) return b;
      return root->transform()->FindDeep(b->gameObject()->name);
    };
    for (Ref<Transform>& bone : r->bones) bone = own(bone);
    r->rootBone = own(r->rootBone);
  }

  Animator* animator = root->GetComponent<Animator>();
  // An animator already on the root keeps its position scale, and its controller too unless a
  // state machine is named; only a new one takes both from the prototype.
  if (!animator) {
    animator = root->AddComponent<Animator>();
    if (Animator* a = proto->GetComponent<Animator>()) {
      animator->positionScale = a->positionScale;
      animator->controller = a->controller;  // the figure's own, unless the template names one
    }
  }
  if (stateMachine) animator->controller = stateMachine;
  return animator;
}

void EnemyFigure::Awake() {
  if (_dressed || !figure) return;
  // The dressed flag is set only after this succeeds, so a figure that cannot be built leaves
  // dressed() false and no parts are added.
  if (!DressInFigure(gameObject(), *figure, stateMachine)) return;
  _dressed = true;
  GameObject* root = gameObject();

  const FigureDescription& desc = *figure;
  // Indexed by BodyPartType, so every type's value must stay below 10. Parts the figure lacks
  // remain null, and the linking below tests for that.
  BodyPart* parts[10] = {};
  const std::vector<BodyPartType> order = desc.EffectiveSubMeshOrder();
  std::vector<BodyPartToSubmeshIndex> map;
  for (size_t i = 0; i < order.size(); ++i) {
    const BodyPartType type = order[i];
    // The position in the order is the submesh index: a torso listed second gets 1. The entry is
    // added before the part object is looked up, so a missing object does not shift or drop an
    // index.
    map.push_back({type, int(i)});
    Transform* t = root->transform()->FindDeep(FigurePartName(order[i]));
    if (!t) continue;
    auto* bp = t->gameObject()->AddComponent<BodyPart>();
    bp->bodyPartType = type;
    if (const FigurePartDesc* d = desc.FindPart(order[i])) bp->indestructible = d->indestructible;
    bp->destroyedState = PileObjectFor(t->gameObject());
    bp->burstFeedback = partBurstFeedback;
    parts[int(type)] = bp;
  }
  // Runs after the loop above because a dependent may come later in the submesh order than the
  // part it hangs on. A link is made only when both ends exist.
  auto hang = [&](const Hanging& h) {
    if (BodyPart* bp = parts[int(h.part)])
      for (BodyPartType d : h.dependents)
        if (parts[int(d)]) bp->dependentParts.emplace_back(parts[int(d)]);
  };
  for (const Hanging& h : kLimbs) hang(h);
  if (torsoCarriesHeadAndArms) hang(kTorso);

  for (const FigureExtraDesc& x : desc.extras) {
    if (x.kind != FigureExtraKind::WeakSpot) continue;
    Transform* partObject = root->transform()->FindDeep(FigurePartName(x.part));
    // An extra without a name is looked up as "WeakSpot" under its part's object; if it is not
    // found, the extra is skipped.
    Transform* t = partObject ? partObject->Find(x.name.empty() ? "WeakSpot" : x.name) : nullptr;
    if (!t) continue;
    auto* w = t->gameObject()->AddComponent<WeakSpot>();
    w->bodyPart = parts[int(x.part)];
    if (Transform* n = t->Find("Normal")) w->normalState = n->gameObject();
    if (Transform* b = t->Find("Broken")) w->destroyedState = b->gameObject();
    w->breakFeedback = weakSpotBreakFeedback;
  }

  // Each field is filled only while it is empty, so values authored on the template win.
  if (auto* c = root->GetComponent<VoxelColorCharacter>()) {
    if (!c->armature)
      if (Transform* a = root->transform()->Find("Armature")) c->armature = a->gameObject();
    if (c->bodyPartsSubmeshIndexMap.empty()) c->bodyPartsSubmeshIndexMap = map;
    // A picked-up prop is held in the right hand.
    if (!c->rightHandHoldContainer)
      if (Transform* hand = root->transform()->FindDeep(HumanoidBones::HandR)) c->rightHandHoldContainer = hand;
  }
}
