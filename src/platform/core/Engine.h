// The engine: owns every scene object, template and asset, runs the frame, keeps the
// two clocks and the random service, and loads scenes. Exactly one Engine is current
// at a time (the app makes one; each test makes its own).
//
// One frame (Engine::Frame):
//   1. systems' BeginFrame (input)
//   2. Start of behaviours enabled since the last frame
//   3. fixed steps of Time::fixedDeltaTime for the scaled time elapsed (physics;
//      contacts are delivered by the physics system after each step)
//   4. Update
//   5. systems' AfterUpdate (tweens and delayed calls)
//   6. systems' Simulate (navigation agents) and Animate (animators)
//   7. LateUpdate
//   8. systems' Render
//   9. deferred destruction (due delayed destroys, then this frame's)
//  10. a pending scene load
//  11. systems' EndFrame
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

class Object;
class GameObject;
class Transform;
class Component;
class Behaviour;
class Asset;

// A clock names which time a delay or tween runs on.
enum class Clock { Scaled, Unscaled };

// A subsystem of the engine (physics, input, tweens, rendering ...). Systems are
// called in the phases of the frame, in the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float dt) {}
  virtual void AfterUpdate() {}
  virtual void Simulate() {}
  virtual void Animate() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // After the old scene's objects are gone and before the new scene is built.
  virtual void OnSceneUnloaded() {}
};

struct EngineSettings {
  uint64_t seed = 0;
  // When > 0 every frame lasts exactly this many seconds of unscaled time.
  float fixedDeltaTime = 0.f;
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // Runs one frame. `realDeltaTime` is the wall-clock time since the last frame; it
  // is ignored in fixed-frame mode.
  void Frame(float realDeltaTime = 0.f);
  // Convenience for tests and tools: n frames of dt seconds each.
  void RunFrames(int n, float dt);
  void RunSeconds(float seconds, float dt);

  // ---- systems ----
  template <class T, class... Args>
  T* AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = s.get();
    _systemsByType[std::type_index(typeid(T))] = raw;
    _systems.push_back(std::move(s));
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    auto it = _systemsByType.find(std::type_index(typeid(T)));
    return it == _systemsByType.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- time ----
  float deltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
  float unscaledDeltaTime() const { return _unscaledDeltaTime; }
  // Times since start-up are doubles: a float sum of 0.016 s frames is 1.6% short
  // after nine hours and stops advancing at 524,288 s. Frame deltas stay float.
  double time() const { return _time; }
  double unscaledTime() const { return _unscaledTime; }
  double fixedTime() const { return _fixedTime; }
  float timeScale() const { return _timeScale; }
  void SetTimeScale(float s) { _timeScale = s < 0.f ? 0.f : s; }
  // While paused both clocks stand still: frames still run (input, presses, drawing),
  // but with no time passing nothing moves, waits or simulates.
  bool paused() const { return _paused; }
  void SetPaused(bool on) { _paused = on; }
  // While the world is stopped the scaled clock stands still whatever the time scale,
  // and real time goes on: physics, navigation, animation and scaled waits hold where
  // they are while everything on real time (an interface over the stopped world)
  // still runs. Writers of the time scale change nothing until it is let go.
  bool worldStopped() const { return _worldStopped; }
  void SetWorldStopped(bool on) { _worldStopped = on; }
  int64_t frameCount() const { return _frameCount; }
  float fixedDeltaTime() const { return _fixedDeltaTime; }
  float maximumDeltaTime() const { return _maximumDeltaTime; }
  int targetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  const EngineSettings& settings() const { return _settings; }
  RandomGenerator& random() { return _random; }
  // The stream for looks and sounds only (particles, pitch variation): seeded from the
  // same seed, but drawing from it never shifts what the game's own stream gives next.
  RandomGenerator& cosmeticRandom() { return _cosmeticRandom; }

  // ---- scenes ----
  // Builds a scene by name; returns false if it knows no such scene. Set by the data
  // layer (scene files); scenes registered with RegisterScene() are tried first.
  using SceneLoader = std::function<bool(const std::string& name)>;
  void SetSceneLoader(SceneLoader loader) { _sceneLoader = std::move(loader); }
  // Answers whether a scene can be built, before the current one is torn down, so that
  // asking for a missing or broken scene file leaves the running scene alone.
  void SetSceneCheck(SceneLoader check) { _sceneCheck = std::move(check); }
  void RegisterScene(const std::string& name, std::function<void()> build) { _codeScenes[name] = std::move(build); }
  // Takes effect at the end of the frame.
  void LoadScene(const std::string& name) { _pendingScene = name; }
  // Reads a scene file ahead (the data layer keeps what it read), so that loading it
  // later only makes its objects; false when there is no such scene.
  bool PrepareScene(const std::string& name) {
    return _codeScenes.count(name) != 0 || (_sceneCheck && _sceneCheck(name));
  }
  // Loads at once (start-up, tools and tests). Returns false for an unknown scene.
  bool LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return _activeScene; }
  // Scenes loaded so far (a reload of the same scene counts), and the loads that
  // failed (no such scene, or a file with problems), with the last one's name: a
  // runner stops a run that asked for a scene it cannot have.
  int64_t sceneLoads() const { return _sceneLoads; }
  int64_t failedSceneLoads() const { return _failedSceneLoads; }
  const std::string& lastFailedScene() const { return _lastFailedScene; }
  bool sceneLoadPending() const { return !_pendingScene.empty(); }

  // ---- objects (used by GameObject and friends) ----
  const std::vector<GameObject*>& liveObjects() const { return _liveView; }
  size_t behaviourCount() const { return _behaviours.size(); }
  // Takes ownership of an asset made at run time (a material copy, a merged mesh).
  // With an owner it is freed when the owner is (at the end of that frame's
  // destruction); without one it is freed at a scene load once nothing refers to it:
  // no authored field of a live object, a template or a kept asset, followed through
  // assets that refer to others. Data files' assets and KeepAsset() ones live until
  // shutdown. A Ref to a freed asset reads empty, like one to a destroyed object.
  Asset* AdoptAsset(std::unique_ptr<Asset> asset, const Object* owner = nullptr);
  template <class T>
  T* CreateAsset(const Object* owner = nullptr) {
    return static_cast<T*>(AdoptAsset(std::make_unique<T>(), owner));
  }
  // Makes a run-time asset live until shutdown: a cache an engine system or a static
  // holds privately, where the sweep cannot see it.
  void KeepAsset(Asset* asset);
  // Frees the run-time assets nothing refers to (see AdoptAsset); scene loads call it.
  void FreeUnusedAssets();
  size_t assetCount() const { return _assets.size(); }

  // Loads a data asset by its path under assets/ ("Index.json"), once per run; the
  // data layer installs the loader. nullptr when there is no such asset.
  using AssetLoader = std::function<Asset*(const std::string& path)>;
  void SetAssetLoader(AssetLoader loader) { _assetLoader = std::move(loader); }
  Asset* LoadAsset(const std::string& path) { return _assetLoader ? _assetLoader(path) : nullptr; }
  // The prototype root of a template file ("levels/Village.json"), built once per run;
  // the data layer installs the loader. nullptr when the file is missing or refused.
  using TemplateLoader = std::function<GameObject*(const std::string& path)>;
  void SetTemplateLoader(TemplateLoader loader) { _templateLoader = std::move(loader); }
  GameObject* LoadTemplate(const std::string& path) { return _templateLoader ? _templateLoader(path) : nullptr; }

  void DestroyDeferred(Object* o, float delay);
  void DestroyNow(Object* o);
  // Deep copy behind Instantiate(); position/rotation (world) are optional.
  GameObject* InstantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays,
                              const Vec3* position, const Quat* rotation);
  // Deep copies several trees at once as new roots of the scene (a scene file's
  // objects): references between them point into the copies, and every copy exists
  // and is active before the first one is awoken.
  std::vector<GameObject*> InstantiateTrees(const std::vector<const GameObject*>& originals);
  void MarkSurvivor(GameObject* go);

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  GameObject* NewObject(const std::string& name, Transform* parent, bool prototype);
  void RegisterComponent(Component* c);
  // Lifecycle helpers.
  void ActivateTree(GameObject* g);    // Awake/OnEnable for what became active
  void DeactivateTree(GameObject* g);  // OnDisable for what became inactive
  void NotifyEnable(Component* c);
  void NotifyDisable(Component* c);
  void DestroyObjectTree(GameObject* g);
  void DestroyComponent(Component* c);
  void FlushDestroyQueue();
  void RebuildLiveView();
  void RunStarts();
  void DoSceneLoad(const std::string& name);
  std::vector<GameObject*> CopyTrees(const std::vector<const GameObject*>& originals, Transform* parent,
                                     bool worldPositionStays, const Vec3* position, const Quat* rotation);
  void CompactBehaviours();

  EngineSettings _settings;
  RandomGenerator _random;
  RandomGenerator _cosmeticRandom;
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  std::unordered_map<std::type_index, EngineSystem*> _systemsByType;

  std::vector<std::unique_ptr<GameObject>> _objects;  // live objects, creation order
  std::vector<std::unique_ptr<GameObject>> _prototypes;
  std::vector<GameObject*> _liveView;
  bool _liveViewDirty = false;
  std::vector<Behaviour*> _behaviours;  // in creation order; nulls compacted after a frame
  bool _behavioursDirty = false;
  std::vector<ObjectHandle> _pendingStart;  // behaviours waiting for Start
  struct AssetEntry {
    std::unique_ptr<Asset> asset;
    ObjectHandle owner;  // freed with it, when set
    bool kept = false;   // lives until shutdown
  };
  std::vector<AssetEntry> _assets;
  size_t _ownedAssets = 0;      // entries with an owner
  bool _objectsFreed = false;  // since owned assets were last looked at
  void FreeOrphanedAssets();

  struct DelayedDestroy {
    ObjectHandle handle;
    double dueTime;  // scaled
  };
  std::vector<DelayedDestroy> _delayed;
  std::vector<ObjectHandle> _destroyQueue;

  float _deltaTime = 0.f, _unscaledDeltaTime = 0.f;
  double _time = 0.0, _unscaledTime = 0.0, _fixedTime = 0.0;
  float _timeScale = 1.f;
  bool _paused = false;
  bool _worldStopped = false;
  float _fixedAccumulator = 0.f;
  float _fixedDeltaTime = 0.02f;
  float _maximumDeltaTime = 1.f / 3.f;
  bool _inFixedStep = false;
  int _targetFrameRate = 60;
  int64_t _frameCount = 0;

  SceneLoader _sceneLoader;
  SceneLoader _sceneCheck;
  AssetLoader _assetLoader;
  TemplateLoader _templateLoader;
  std::unordered_map<std::string, std::function<void()>> _codeScenes;
  std::string _pendingScene;
  std::string _activeScene;
  int64_t _sceneLoads = 0;
  int64_t _failedSceneLoads = 0;
  std::string _lastFailedScene;
  bool _shuttingDown = false;
};

// The engine's clocks, as game code reads them.
namespace Time {
inline float deltaTime() { return Engine::Current().deltaTime(); }
inline float unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
inline double time() { return Engine::Current().time(); }
inline double unscaledTime() { return Engine::Current().unscaledTime(); }
inline float timeScale() { return Engine::Current().timeScale(); }
inline void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
inline bool paused() { return Engine::Current().paused(); }
inline void SetPaused(bool on) { Engine::Current().SetPaused(on); }
inline bool worldStopped() { return Engine::Current().worldStopped(); }
inline void SetWorldStopped(bool on) { Engine::Current().SetWorldStopped(on); }
inline float fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
inline int64_t frameCount() { return Engine::Current().frameCount(); }
inline double Now(Clock c) { return c == Clock::Scaled ? time() : unscaledTime(); }
inline float Delta(Clock c) { return c == Clock::Scaled ? deltaTime() : unscaledDeltaTime(); }
}  // namespace Time

namespace SceneManager {
inline void LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
inline bool PrepareScene(const std::string& name) { return Engine::Current().PrepareScene(name); }
inline const std::string& activeSceneName() { return Engine::Current().activeSceneName(); }
}  // namespace SceneManager
