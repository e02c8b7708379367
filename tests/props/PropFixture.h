// Props made in code the way their templates are: a description built into its looks
// by PropModel, with the prop's own components beside it. Used on the character
// tests' scene (real physics, navigation, animation and the asset database) and on
// the game tests' scene.
#pragma once

#include <functional>
#include <vector>

#include "figures/PropDescription.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "props/Crate.h"
#include "props/DestructPart.h"
#include "props/Destructible.h"
#include "props/PropModel.h"
#include "props/Throwable.h"

namespace proptest {

// A box of voxels (0.1 units each) standing on y = 0, or centred on the origin (a
// prop that spins in flight), split into `pieces` blocks.
inline PropDescription* BoxModel(Vec3 voxels, Vec3 pieces, float voxelSize = 0.1f, bool centred = false) {
  auto* d = Engine::Current().CreateAsset<PropDescription>();
  d->voxelSize = voxelSize;
  PropBoxDesc b;
  b.size = voxels;
  b.pieces = pieces;
  b.offset = {0.f, centred ? 0.f : voxels.y * voxelSize * 0.5f, 0.f};
  d->boxes.push_back(b);
  return d;
}

// A prop object at `at` with its model built; `configure` adds and sets its
// components before its creation moment.
inline GameObject* MakeProp(PropDescription* model, const Vec3& at, const std::function<void(GameObject*)>& configure) {
  GameObject* g = GameObject::Create("Prop");
  g->SetActive(false);
  g->transform()->SetPosition(at);
  g->AddComponent<PropModel>()->model = model;
  configure(g);
  g->SetActive(true);
  return g;
}

inline Destructible* MakeDestructible(PropDescription* model, const Vec3& at,
                                      const std::function<void(Destructible*)>& configure = {}) {
  Destructible* d = nullptr;
  MakeProp(model, at, [&](GameObject* g) {
    d = g->AddComponent<Destructible>();
    if (configure) configure(d);
  });
  return d;
}

// A throwable with a rigid body, flying `speed` units a second with no lift.
inline Throwable* MakeThrowable(PropDescription* model, const Vec3& at, float speed = 10.f) {
  Throwable* t = nullptr;
  MakeProp(model, at, [&](GameObject* g) {
    g->AddComponent<Rigidbody>();
    t = g->AddComponent<Throwable>();
    t->throwSpeed = speed;
    t->throwCurve = FloatCurve::Constant(0.f);
  });
  return t;
}

inline Crate* MakeCrate(PropDescription* model, const Vec3& at, bool stationary, int coins = 0) {
  Crate* c = nullptr;
  MakeProp(model, at, [&](GameObject* g) {
    auto* rb = g->AddComponent<Rigidbody>();
    rb->drag = 2.f;
    g->AddComponent<Destructible>()->coins = coins;
    c = g->AddComponent<Crate>();
    c->stationaryCrate = stationary;
    GameObject* chute = GameObject::Create("Parachute", g->transform());
    chute->transform()->SetLocalPosition({0.f, 2.f, 0.f});
    c->parachute = chute;
  });
  return c;
}

inline std::vector<Rigidbody*> Pieces(GameObject* destroyedState) {
  return destroyedState ? destroyedState->GetComponentsInChildren<Rigidbody>(true) : std::vector<Rigidbody*>{};
}
inline std::vector<Rigidbody*> Pieces(Destructible* d) { return Pieces(d->destroyedState.get()); }

}  // namespace proptest
