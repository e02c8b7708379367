/*
 * Drives the frame and manages the lifetime of objects, components and assets. Frame() advances
 * the clocks, walks the systems and the behaviour list phase by phase, then flushes queued
 * destruction and loads a pending scene. New trees come from NewObject() or CopyTrees(), which
 * wires up every copy before ActivateTree() sends Awake and OnEnable; NotifyEnable() queues Start
 * for the next RunStarts(). Destruction blanks slots in the shared lists, and CompactBehaviours()
 * closes the gaps later and renumbers the stored indexes. The queues hold handles rather than
 * pointers, because a callback may free what is waiting in them.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "platform/core/Asset.h"
#include "platform/core/FieldCopy.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace {
// Cleared as the last step of ~Engine(), so callbacks sent while objects are torn down can still
// use Current().
Engine* g_current = nullptr;
}

Engine::Engine(EngineSettings settings) : _settings(settings), _random(settings.seed),
      _cosmeticRandom(CosmeticRandom::SeedFor(settings.seed)) {
  assert(!g_current && "only one Engine at a time");
  g_current = this;
}

Engine::~Engine() {
  // DestroyObjectTree() skips its compaction while this is set, so slots keep their places as the
  // loop below counts down.
  _shuttingDown = true;
  // Live objects first, with their OnDisable/OnDestroy, while every system still exists.
  for (size_t i = _objects.size(); i-- > 0;) {
    // An OnDestroy that calls DestroyNow() still compacts the list through FlushDestroyQueue(), so
    // it may have become shorter than i.
    if (i >= _objects.size()) continue;
    GameObject* g = _objects[i].get();
    // Children are passed over here because the tree of their root takes them along.
    if (g && !g->transform()->parent()) DestroyObjectTree(g);
  }
  // Drops whatever callbacks created during the loop. Templates and assets follow, and the systems
  // outlast them all.
  _objects.clear();
  _prototypes.clear();
  _assets.clear();
  while (!_systems.empty()) _systems.pop_back();  // last added goes first
  g_current = nullptr;
}

Engine& Engine::Current() {
  assert(g_current && "no Engine");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// ---- frame ---------------------------------------------------------------------

void Engine::Frame(float realDeltaTime) {
  float dt = _settings.fixedDeltaTime > 0.f ? _settings.fixedDeltaTime : realDeltaTime;
  if (!(dt >= 0.f)) dt = 0.f;  // also catches NaN
  // The cap comes before the scaling: a 2 s stall counts as 1/3 s of unscaled time, and at time
  // scale 2 as 2/3 s of scaled time.
  dt = std::min(dt, _maximumDeltaTime);
  if (_paused) dt = 0.f;
  _unscaledDeltaTime = dt;
  _deltaTime = _worldStopped ? 0.f : dt * _timeScale;
  _unscaledTime += double(dt);
  _time += double(_deltaTime);
  ++_frameCount;

  for (auto& s : _systems) s->BeginFrame();
  // A behaviour enabled after this point has _started still false, so it gets neither Update nor
  // LateUpdate until the next frame has started it.
  RunStarts();

  // Fixed steps on scaled time; a stall cannot make more than the capped frame's worth.
  _fixedAccumulator += _deltaTime;
  // With the default values this is ceil(16.67) + 1 = 18 steps. At time scale 1 a capped frame
  // plus the remainder carried over needs at most 17. A higher time scale can reach the limit, and
  // the time still waiting is then dropped, so fixedTime falls behind time.
  const int maxSteps = int(std::ceil(_maximumDeltaTime / _fixedDeltaTime)) + 1;
  int steps = 0;
  // The tolerance lets a step run when float rounding leaves the sum a hair under a full step. The
  // remainder can then be slightly negative, which the next frame makes up.
  while (_fixedAccumulator >= _fixedDeltaTime - 1e-6f && steps < maxSteps) {
    _fixedAccumulator -= _fixedDeltaTime;
    _fixedTime += double(_fixedDeltaTime);
    // While this is set, deltaTime() answers with the fixed step instead of the frame's delta.
    _inFixedStep = true;
    for (auto& s : _systems) s->FixedStep(_fixedDeltaTime);
    _inFixedStep = false;
    ++steps;
  }
  if (steps == maxSteps) _fixedAccumulator = 0.f;

  const size_t n = _behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = _behaviours[i];
    if (b && b->_started && b->isActiveAndEnabled()) b->Update();
  }
  for (auto& s : _systems) s->AfterUpdate();
  for (auto& s : _systems) s->Simulate();
  for (auto& s : _systems) s->Animate();
  const size_t m = _behaviours.size();
  for (size_t i = 0; i < m; ++i) {
    Behaviour* b = _behaviours[i];
    if (b && b->_started && b->isActiveAndEnabled()) b->LateUpdate();
  }
  for (auto& s : _systems) s->Render();

  FlushDestroyQueue();
  if (!_pendingScene.empty()) {
    std::string name;
    // Emptied before the load, so a LoadScene() made while the new scene is being built waits for
    // the end of the next frame.
    name.swap(_pendingScene);
    DoSceneLoad(name);
  }
  for (auto& s : _systems) s->EndFrame();
}

void Engine::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Frame(dt);
}

void Engine::RunSeconds(float seconds, float dt) {
  // Rounds up to whole frames: 1 s at 0.3 s a frame is 3.33, so 4 frames. Taking 1e-4 off first
  // keeps a quotient such as 10.00001 at 10 frames instead of 11. dt must be above 0.
  const int n = int(std::ceil(seconds / dt - 1e-4f));
  RunFrames(n, dt);
}

void Engine::RunStarts() {
  std::vector<ObjectHandle> pending;
  // The list is taken whole, so behaviours enabled by a Start() below land in a fresh list and
  // start next frame.
  pending.swap(_pendingStart);
  for (ObjectHandle h : pending) {
    // The behaviour may have been destroyed since it was enabled.
    auto* b = static_cast<Behaviour*>(ObjectRegistry::Resolve(h));
    if (!b) continue;
    // A behaviour switched off and on again before its Start is queued twice, and _started stops
    // the second entry. One that is inactive now drops out; its next NotifyEnable() queues it
    // again.
    if (b->_started || !b->isActiveAndEnabled()) continue;
    // Set before the call, so being disabled and enabled again inside Start() does not queue it
    // once more.
    b->_started = true;
    b->Start();
  }
}

// ---- objects -------------------------------------------------------------------

GameObject* Engine::NewObject(const std::string& name, Transform* parent, bool prototype) {
  std::unique_ptr<GameObject> g(new GameObject());
  g->name = name;
  g->_prototype = prototype;
  auto t = std::unique_ptr<Transform>(new Transform());
  t->_gameObject = g.get();
  // Counts as awake from birth, so ActivateTree() does not send Awake to a transform.
  t->_awoken = true;
  g->_transform = t.get();
  g->_components.push_back(std::move(t));
  GameObject* raw = g.get();
  // Templates stay out of _objects and the live view, so scene teardown and liveObjects() do not
  // meet them.
  if (prototype) {
    _prototypes.push_back(std::move(g));
  } else {
    raw->_objectIndex = _objects.size();
    _objects.push_back(std::move(g));
    _liveViewDirty = true;
    RebuildLiveView();
  }
  if (parent) {
    Transform* tr = raw->_transform;
    tr->_parent = parent;
    parent->_children.push_back(tr);
    tr->MarkDirty();
  }
  return raw;
}

void Engine::RebuildLiveView() {
  if (!_liveViewDirty) return;
  _liveView.clear();
  _liveView.reserve(_objects.size());
  for (auto& g : _objects)
    if (g) _liveView.push_back(g.get());
  _liveViewDirty = false;
}

void Engine::RegisterComponent(Component* c) {
  if (!c->IsBehaviour()) return;
  // The index lets destruction blank the slot without a search. It stays -1 for plain components
  // and for those of templates made by CopyTrees().
  c->_behaviourIndex = int32_t(_behaviours.size());
  _behaviours.push_back(static_cast<Behaviour*>(c));
}

void Engine::NotifyEnable(Component* c) {
  // Set before the callback, so an OnEnable that switches its own object off is still matched by
  // an OnDisable.
  c->_enabledNotified = true;
  c->OnEnable();
  if (c->IsBehaviour() && !c->_started) _pendingStart.push_back(c->handle());
}

void Engine::NotifyDisable(Component* c) {
  c->_enabledNotified = false;
  c->OnDisable();
}

// Works from parent to children and stops at any object that is switched off itself. Calling it
// again on an active tree is harmless to the pairing: _awoken limits Awake to one call and
// _enabledNotified holds back a second OnEnable.
void Engine::ActivateTree(GameObject* g) {
  if (g->_prototype || !g->_activeSelf) return;
  g->_everActive = true;
  // Indexed and measured afresh each round, because an Awake may add components and move the
  // vector's storage.
  for (size_t i = 0; i < g->_components.size(); ++i) {
    Component* c = g->_components[i].get();
    if (!c->_awoken) {
      c->_awoken = true;
      c->Awake();
    }
    // Awake of this or an earlier component may have switched the object off again.
    if (!g->activeInHierarchy()) return;
    // Awake may have removed c, so the slot is compared with it before c is read again.
    if (i < g->_components.size() && g->_components[i].get() == c && c->_enabled && !c->_enabledNotified)
      NotifyEnable(c);
  }
  Transform* t = g->_transform;
  for (size_t i = 0; i < t->_children.size(); ++i) ActivateTree(t->_children[i]->gameObject());
}

void Engine::DeactivateTree(GameObject* g) {
  for (auto& c : g->_components)
    if (c->_enabledNotified) NotifyDisable(c.get());
  Transform* t = g->_transform;
  for (size_t i = 0; i < t->_children.size(); ++i) DeactivateTree(t->_children[i]->gameObject());
}

// The mark goes on the root because a scene load destroys whole trees by their root. Marking a
// child therefore saves its entire tree.
void Engine::MarkSurvivor(GameObject* go) { go->transform()->root()->gameObject()->_survivor = true; }

Asset* Engine::AdoptAsset(std::unique_ptr<Asset> asset, const Object* owner) {
  Asset* raw = asset.get();
  AssetEntry e;
  e.asset = std::move(asset);
  if (owner) {
    // Held as a handle, so the owner's death can be noticed later without touching freed memory.
    e.owner = owner->handle();
    ++_ownedAssets;
  }
  _assets.push_back(std::move(e));
  return raw;
}

void Engine::KeepAsset(Asset* asset) {
  for (AssetEntry& e : _assets)
    if (e.asset.get() == asset) {
      e.kept = true;
      return;
    }
}

void Engine::FreeOrphanedAssets() {
  _objectsFreed = false;
  // With no owned entries there is nothing to look for, which spares the walk over the asset list
  // after each destruction.
  if (_ownedAssets == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < _assets.size(); ++r) {
    AssetEntry& e = _assets[r];
    // Survivors slide down in order over the freed entries: with A, B, C and B's owner dead, C
    // moves to slot 1 and the list is cut to 2.
    if (e.owner && !ObjectRegistry::IsAlive(e.owner)) {
      --_ownedAssets;
      e.asset.reset();
      continue;
    }
    if (w != r) _assets[w] = std::move(e);
    ++w;
  }
  _assets.resize(w);
}

namespace {
// Marks what the authored fields it is shown refer to.
class AssetMarker final : public FieldVisitorBase {
 public:
  // Asset slot index -> position in the engine's list, and whether it was reached.
  std::unordered_map<uint32_t, size_t> index;
  // Runs parallel to the asset list: entry i tells whether asset i has been reached.
  std::vector<char> reached;
  std::vector<Asset*> toVisit;
  void RefField(const char*, RefBase& v, const TypeDesc&) override { Reach(v); }
  void AssetField(const char*, RefBase& v, const TypeDesc&) override { Reach(v); }
  void ListField(const char*, ListAdapter& list) override {
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, i);
  }
  void StructField(const char*, StructAdapter& s) override { s.VisitFields(*this); }

  // Marks one referenced asset and queues it, so that its own fields are followed later.
  void Reach(const RefBase& v) {
    Object* o = v.GetObject();
    if (!o) return;
    auto it = index.find(o->handle().index);
    // Objects that are not in the asset list have no entry in index, which is what makes the cast
    // below valid. The reached test ends the walk when assets refer to each other in a circle.
    if (it == index.end() || reached[it->second]) return;
    reached[it->second] = 1;
    toVisit.push_back(static_cast<Asset*>(o));
  }
};
}  // namespace

void Engine::FreeUnusedAssets() {
  // Runs first so that each owned entry left has a living owner and can count as a root.
  FreeOrphanedAssets();
  AssetMarker marker;
  marker.reached.assign(_assets.size(), 0);
  for (size_t i = 0; i < _assets.size(); ++i) {
    AssetEntry& e = _assets[i];
    marker.index[e.asset->handle().index] = i;
    // Roots: data files' assets, kept ones, and owned ones (their owner is alive).
    if (e.kept || e.owner || !e.asset->assetPath.empty()) {
      marker.reached[i] = 1;
      marker.toVisit.push_back(e.asset.get());
    }
  }
  // Components of live objects and of templates are shown to the marker whether enabled or not, so
  // a switched-off component still keeps its assets.
  auto visitObjects = [&](const std::vector<std::unique_ptr<GameObject>>& objects) {
    for (const auto& g : objects)
      if (g)
        for (const auto& c : g->_components) c->Fields(marker);
  };
  visitObjects(_objects);
  visitObjects(_prototypes);
  // A work list in place of recursion, so long chains of assets do not deepen the stack.
  while (!marker.toVisit.empty()) {
    Asset* a = marker.toVisit.back();
    marker.toVisit.pop_back();
    a->Fields(marker);
  }
  size_t w = 0;
  for (size_t r = 0; r < _assets.size(); ++r) {
    // reached is read by the old position r, which holds because entries only move down to slots
    // already passed. _ownedAssets needs no change here, as owned entries were all marked as
    // roots.
    if (!marker.reached[r]) {
      _assets[r].asset.reset();
      continue;
    }
    if (w != r) _assets[w] = std::move(_assets[r]);
    ++w;
  }
  _assets.resize(w);
}

// ---- destruction ---------------------------------------------------------------

void Engine::DestroyDeferred(Object* o, float delay) {
  if (!o || o->_destroying) return;
  if (dynamic_cast<Transform*>(o)) {
    Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject");
    return;
  }
  if (dynamic_cast<Asset*>(o)) {
    Log::Error("Destroy: an asset cannot be destroyed; a run-time one is freed with its owner or once unused");
    return;
  }
  if (delay > 0.f) {
    // _destroying stays false until the time comes, so an immediate destroy can still overtake
    // this one. The time is on the scaled clock: a 0.5 s delay asked for at time 2.0 falls due at
    // 2.5, and waits longer if the clock is stopped.
    _delayed.push_back({o->handle(), _time + double(delay)});
    return;
  }
  o->_destroying = true;
  _destroyQueue.push_back(o->handle());
}

void Engine::DestroyNow(Object* o) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    DestroyObjectTree(g);
    // Also takes everything that was already queued for the end of the frame, not just what the
    // callbacks above added.
    FlushDestroyQueue();
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c)) return;
    // No flush on this path: the blank slot in the update list and any owned assets wait for the
    // next FlushDestroyQueue().
    DestroyComponent(c);
  }
}

void Engine::FlushDestroyQueue() {
  // Delayed destroys that are due join this frame's queue.
  if (!_delayed.empty()) {
    std::vector<DelayedDestroy> keep;
    for (const DelayedDestroy& d : _delayed) {
      Object* o = ObjectRegistry::Resolve(d.handle);
      if (!o) continue;
      if (d.dueTime <= _time + 1e-6) {
        // An immediate destroy may have queued the object already this frame, and then the delayed
        // entry is simply dropped.
        if (!o->_destroying) {
          o->_destroying = true;
          _destroyQueue.push_back(d.handle);
        }
      } else {
        keep.push_back(d);
      }
    }
    _delayed.swap(keep);
  }
  // Noted now because the loop below leaves the queue empty.
  const bool anyDestroyed = !_destroyQueue.empty();
  // OnDestroy may destroy more; those go in the same pass so nothing outlives its frame.
  while (!_destroyQueue.empty()) {
    std::vector<ObjectHandle> queue;
    queue.swap(_destroyQueue);
    for (ObjectHandle h : queue) {
      Object* o = ObjectRegistry::Resolve(h);
      // An entry may have gone with its parent's tree earlier in this pass.
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o))
        DestroyObjectTree(g);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponent(c);
    }
  }
  CompactBehaviours();
  if (anyDestroyed || _objectsFreed) FreeOrphanedAssets();
}

void Engine::CompactBehaviours() {
  if (_behavioursDirty) {
    size_t w = 0;
    for (size_t r = 0; r < _behaviours.size(); ++r) {
      if (!_behaviours[r]) continue;
      // The stored index has to follow the move, or a later destroy would miss its slot: in A,
      // null, C the behaviour C goes from 2 to 1.
      _behaviours[r]->_behaviourIndex = int32_t(w);
      _behaviours[w++] = _behaviours[r];
    }
    _behaviours.resize(w);
    _behavioursDirty = false;
  }
  // At this point the flag also means that _objects has empty slots, so the same test covers
  // closing them and refreshing the view.
  if (_liveViewDirty) {
    size_t w = 0;
    for (size_t r = 0; r < _objects.size(); ++r) {
      if (!_objects[r]) continue;
      _objects[r]->_objectIndex = w;
      if (w != r) _objects[w] = std::move(_objects[r]);
      ++w;
    }
    _objects.resize(w);
    RebuildLiveView();
  }
}

void Engine::DestroyComponent(Component* c) {
  GameObject* g = c->_gameObject;
  c->_destroying = true;
  if (c->_enabledNotified) NotifyDisable(c);
  if (c->_awoken && !g->_prototype) c->OnDestroy();
  // The slot is compared with c as well as the range checked, so a stale index cannot blank
  // another behaviour's entry.
  if (c->_behaviourIndex >= 0 && size_t(c->_behaviourIndex) < _behaviours.size() &&
      _behaviours[size_t(c->_behaviourIndex)] == c) {
    _behaviours[size_t(c->_behaviourIndex)] = nullptr;
    _behavioursDirty = true;
  }
  auto& comps = g->_components;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      // Taken out of the list before it is freed, so the component's destructor runs when the list
      // no longer contains it.
      std::unique_ptr<Component> doomed = std::move(*it);
      comps.erase(it);
      break;
    }
  _objectsFreed = true;
}

void Engine::DestroyObjectTree(GameObject* root) {
  // Collect the subtree first: callbacks below may reparent or destroy things.
  std::vector<GameObject*> tree;
  root->WalkTree(true, [&](const GameObject* g) {
    tree.push_back(const_cast<GameObject*>(g));
    return true;
  });
  // The whole tree is flagged before any callback, so a DestroyDeferred() on one of these objects
  // from inside a callback is ignored.
  for (GameObject* g : tree) g->_destroying = true;
  // Remembered here because root has been freed by the time it is needed again.
  const bool rootIsPrototype = root->_prototype;
  if (!rootIsPrototype) {
    // The whole tree gets its OnDisable before the first OnDestroy, so no component is told of its
    // destruction while others in the tree are still enabled.
    for (GameObject* g : tree)
      for (size_t i = 0; i < g->_components.size(); ++i)
        if (g->_components[i]->_enabledNotified) NotifyDisable(g->_components[i].get());
    for (GameObject* g : tree)
      for (size_t i = 0; i < g->_components.size(); ++i) {
        Component* c = g->_components[i].get();
        c->_destroying = true;
        // A component that was not awoken, as in an object that has stayed inactive, gets no
        // OnDestroy either.
        if (c->_awoken && c != g->_transform) c->OnDestroy();
      }
  }
  // Detach from the parent that stays.
  Transform* t = root->_transform;
  if (t->_parent) {
    auto& sib = t->_parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
    t->_parent = nullptr;
  }
  // Free children before parents (children point at their parent).
  for (size_t k = tree.size(); k-- > 0;) {
    GameObject* g = tree[k];
    for (auto& c : g->_components) {
      if (c->_behaviourIndex >= 0 && size_t(c->_behaviourIndex) < _behaviours.size() &&
          _behaviours[size_t(c->_behaviourIndex)] == c.get()) {
        _behaviours[size_t(c->_behaviourIndex)] = nullptr;
        _behavioursDirty = true;
      }
    }
    g->_transform->_children.clear();
    if (g->_prototype) {
      for (auto& p : _prototypes)
        if (p.get() == g) {
          p.reset();
          break;
        }
    } else if (g->_objectIndex < _objects.size() && _objects[g->_objectIndex].get() == g) {
      _objects[g->_objectIndex].reset();
      _liveViewDirty = true;
    }
  }
  if (rootIsPrototype) {
    // The resets above left null entries, which are squeezed out once after the whole tree is
    // freed.
    _prototypes.erase(std::remove(_prototypes.begin(), _prototypes.end(), nullptr), _prototypes.end());
  }
  _objectsFreed = true;
  if (!_shuttingDown) CompactBehaviours();
}

// ---- instantiation -------------------------------------------------------------

namespace {
// An original component and its copy, noted in the first pass so that fields can be filled in once
// all copies exist.
struct CopyPair {
  Component* src;
  Component* dst;
};
}  // namespace

GameObject* Engine::InstantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays,
                                    const Vec3* position, const Quat* rotation) {
  if (!original) return nullptr;
  // One original gives one root, so front() exists. It is null when the copy was destroyed during
  // its own Awake.
  return CopyTrees({original}, parent, worldPositionStays, position, rotation).front();
}

std::vector<GameObject*> Engine::InstantiateTrees(const std::vector<const GameObject*>& originals) {
  std::vector<const GameObject*> present;
  // Null entries are dropped, so the result can be shorter than the input and its positions need
  // not match.
  for (const GameObject* g : originals)
    if (g) present.push_back(g);
  if (present.empty()) return {};
  return CopyTrees(present, nullptr, false, nullptr, nullptr);
}

std::vector<GameObject*> Engine::CopyTrees(const std::vector<const GameObject*>& originals, Transform* parent,
                                           bool worldPositionStays, const Vec3* position, const Quat* rotation) {
  // A copy placed under a template becomes part of it: it stays out of the live list and gets no
  // lifecycle calls.
  const bool prototype = parent && parent->gameObject()->isPrototype();
  RemapTable remap;
  std::vector<CopyPair> pairs;

  // Pass 1: the object trees and empty components, so every reference target exists.
  std::function<GameObject*(const GameObject*, Transform*)> copyTree = [&](const GameObject* src,
                                                                            Transform* under) -> GameObject* {
    GameObject* dst = NewObject(src->name, under, prototype);
    dst->tag = src->tag;
    dst->layer = src->layer;
    dst->_activeSelf = src->_activeSelf;
    Transform* st = src->_transform;
    Transform* dt = dst->_transform;
    dt->_localPosition = st->_localPosition;
    dt->_localRotation = st->_localRotation;
    dt->_localScale = st->_localScale;
    dt->MarkDirty();
    remap[src] = dst;
    remap[st] = dt;
    for (auto& c : src->_components) {
      // NewObject() has already made the copy's transform, and its values were set above.
      if (c.get() == st) continue;
      auto copy = TypeRegistry::CreateComponent(c->TypeName());
      if (!copy) {
        Log::Error(std::string("Instantiate: component type '") + c->TypeName() + "' on '" + src->name +
                   "' is not registered and was left out of the copy");
        continue;
      }
      copy->_gameObject = dst;
      copy->_enabled = c->_enabled;
      remap[c.get()] = copy.get();
      pairs.push_back({c.get(), copy.get()});
      dst->_components.push_back(std::move(copy));
    }
    for (Transform* child : st->_children) copyTree(child->gameObject(), dt);
    return dst;
  };
  std::vector<GameObject*> roots;
  // Roots are built without a parent and attached later. If parent lies inside the original,
  // attaching first would add the copy to a child list that is being walked. One remap table
  // serves all the trees, so references between them can be moved too.
  for (const GameObject* original : originals) roots.push_back(copyTree(original, nullptr));

  // Pass 2: field values, with references into the source trees moved to the copies.
  for (const CopyPair& p : pairs) {
    CopyFields([&](FieldVisitor& v) { p.src->Fields(v); }, [&](FieldVisitor& v) { p.dst->Fields(v); }, remap);
  }

  // Place the roots.
  for (GameObject* root : roots) {
    if (parent) {
      Transform* rt = root->_transform;
      if (worldPositionStays) {
        // Read before attaching, since a parent changes the world pose; the setters then restore
        // it. The local scale stays as copied.
        const Vec3 wp = rt->position();
        const Quat wr = rt->rotation();
        rt->_parent = parent;
        parent->_children.push_back(rt);
        rt->MarkDirty();
        rt->SetRotation(wr);
        rt->SetPosition(wp);
      } else {
        rt->_parent = parent;
        parent->_children.push_back(rt);
        rt->MarkDirty();
      }
    }
    if (rotation) root->_transform->SetRotation(*rotation);
    if (position) root->_transform->SetPosition(*position);
  }

  if (prototype) return roots;
  // Every behaviour has its update slot before any Awake runs, so an Awake that destroys a copy
  // finds the slot to blank.
  for (const CopyPair& p : pairs) RegisterComponent(p.dst);
  // Only now, with every copy in place, do the moments run.
  // An earlier root's Awake may destroy a later one, so go by handle.
  std::vector<ObjectHandle> handles;
  for (GameObject* root : roots) handles.push_back(root->handle());
  for (ObjectHandle h : handles) {
    auto* root = static_cast<GameObject*>(ObjectRegistry::Resolve(h));
    // Under an inactive parent nothing is woken now; that waits until the tree becomes active.
    if (root && root->activeInHierarchy()) ActivateTree(root);
  }
  // The pointers may be stale after the callbacks, so each is looked up again; a destroyed root
  // becomes null in the result.
  for (size_t i = 0; i < roots.size(); ++i) roots[i] = static_cast<GameObject*>(ObjectRegistry::Resolve(handles[i]));
  return roots;
}

// ---- scenes --------------------------------------------------------------------

bool Engine::LoadSceneNow(const std::string& name) {
  // Drops a scene asked for earlier, which would otherwise replace this one at the end of the
  // frame.
  _pendingScene.clear();
  DoSceneLoad(name);
  return _activeScene == name;
}

void Engine::DoSceneLoad(const std::string& name) {
  const bool codeScene = _codeScenes.count(name) != 0;
  // Scenes registered in code need no file check. For others this test comes before anything is
  // destroyed, so a refusal costs the running scene nothing.
  if (!codeScene && (!_sceneLoader || (_sceneCheck && !_sceneCheck(name)))) {
    Log::Error("LoadScene: no scene named '" + name + "' (looked for code scenes and assets/scenes/" + name +
               ".json); the current scene stays");
    ++_failedSceneLoads;
    _lastFailedScene = name;
    return;
  }
  // Everything not marked to survive goes, with its OnDisable/OnDestroy.
  std::vector<ObjectHandle> roots;
  for (auto& g : _objects)
    if (g && !g->_transform->parent() && !g->_survivor) roots.push_back(g->handle());
  // Handles again, because the OnDestroy of one root may destroy another.
  for (ObjectHandle h : roots)
    if (auto* g = static_cast<GameObject*>(ObjectRegistry::Resolve(h))) DestroyObjectTree(g);
  FlushDestroyQueue();
  // Has to follow the teardown, since the old objects' fields would still count as references.
  // Assets used by survivors stay.
  FreeUnusedAssets();
  for (auto& s : _systems) s->OnSceneUnloaded();

  const std::string previous = _activeScene;
  // Set before building, so an Awake in the new scene already reads its name.
  _activeScene = name;
  auto it = _codeScenes.find(name);
  if (it != _codeScenes.end()) {
    ++_sceneLoads;
    it->second();
    return;
  }
  if (_sceneLoader && _sceneLoader(name)) {
    ++_sceneLoads;
    return;
  }
  Log::Error("LoadScene: no scene named '" + name + "' (looked for code scenes and assets/scenes/" + name +
             ".json)");
  // Reached when the loader fails although the check passed or none was set. The old scene's
  // objects are gone by now, apart from survivors; just its name comes back.
  _activeScene = previous;
  ++_failedSceneLoads;
  _lastFailedScene = name;
}
