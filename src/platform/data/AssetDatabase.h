// The asset database: loads authored JSON from the assets folder once per run and
// hands out shared instances.
//
//   - data assets ({"type": "GameConfig", "fields": {...}}): made through the
//     TypeRegistry, filled through their Fields(), OnAfterDeserialize() called, then
//     adopted by the Engine so they outlive scene loads;
//   - templates (an object tree): built once into a prototype tree (never updated,
//     never in a scene) that Instantiate() copies;
//   - scenes (assets/scenes/<name>.json, {"objects": [...]}): the engine's scene
//     loader; every root of the file is copied into the live scene at once.
//
// A file with any problem is refused as a whole: the load returns nullptr, and the
// problems (file, JSON pointer, what was expected) are reported through Log once.
// A missing file is not remembered as a failure, so a later call looks again.
// docs/data-format.md describes the formats.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

struct Problems;

class AssetDatabase final : public EngineSystem {
 public:
  // `root` is the assets folder; empty means DefaultRoot(). With `install` the
  // database becomes the engine's asset loader and scene loader, and the layer names
  // of <root>/Layers.json (when present) go into the Layers table.
  explicit AssetDatabase(std::string root = {}, bool install = true);
  ~AssetDatabase() override;

  // "assets" in the working directory when it exists, else the source tree's assets/.
  static std::string DefaultRoot();
  const std::string& root() const { return _root; }
  // Whether assets/scenes/<name>.json exists and builds (it is then cached).
  bool SceneAvailable(const std::string& name);
  // Changes the folder; what was loaded stays loaded.
  void SetRoot(const std::string& root);

  // ---- data assets ----
  // By path under the root ("colors/red.json"); nullptr when missing (silently, and
  // the next call looks again) or refused (reported once). The engine's LoadAsset().
  Asset* Load(const std::string& path);
  template <class T>
  T* Load(const std::string& path) {
    return dynamic_cast<T*>(Load(path));
  }
  // The asset named after its type: "<TypeName>.json" at the root ("Index.json").
  // nullptr, silently, when there is no such file; each call looks again.
  Asset* LoadByType(const std::string& typeName);
  template <class T>
  T* LoadByType() {
    return dynamic_cast<T*>(LoadByType(T::StaticTypeName()));
  }

  // ---- templates ----
  // The prototype root of a template file, built once; nullptr when missing or refused.
  GameObject* LoadTemplate(const std::string& path);
  // A live copy of a template (see Instantiate()); nullptr when it cannot be loaded.
  GameObject* InstantiateTemplate(const std::string& path, Transform* parent = nullptr);
  GameObject* InstantiateTemplate(const std::string& path, const Vec3& position, const Quat& rotation,
                                  Transform* parent = nullptr);
  // The file a prototype root was built from ("" for anything else).
  std::string TemplatePathOf(const GameObject* prototypeRoot) const;

  // ---- scenes ----
  // Instantiates assets/scenes/<name>.json into the current scene. False when the
  // file is missing or refused.
  bool LoadSceneFile(const std::string& name);
  // The prototype holding a scene file's root objects as its children (built once);
  // nullptr when the file is missing or refused. For checks over a whole scene.
  GameObject* ScenePrototype(const std::string& name);

  // ---- any file (validation) ----
  // Loads whatever the file is (data asset, template, scene, Layers.json) and returns
  // the problems found; an empty list means it loaded.
  std::vector<std::string> Check(const std::string& path);
  // The problems that made a file fail to load (empty when it loaded or was never tried).
  std::vector<std::string> ProblemsOf(const std::string& path) const;

  // Reads files through `reader` instead of the file system (fuzzing, tests): it
  // returns false when there is no such file. An empty function restores the disk.
  using FileReader = std::function<bool(const std::string& path, std::string& text)>;
  void SetFileReader(FileReader reader) { _reader = std::move(reader); }
  // Whether problems go to Log (the default) or only into ProblemsOf()/Check().
  void SetReportToLog(bool on) { _reportToLog = on; }

  // Loads <root>/Layers.json into the Layers table; true when it was there and valid.
  bool LoadLayers();

 private:
  struct Entry;
  class Loader;
  friend class Loader;

  enum class Kind { Missing, Asset, Template, Scene, Layers, Invalid };
  // Loads a file of any kind; nullptr (with the problems recorded) on failure.
  Entry* LoadEntry(const std::string& path, std::string* whyNot);
  void BuildEntry(Entry& e, const std::string& path, const std::string& text, Problems& problems);
  bool ReadText(const std::string& path, std::string& text) const;
  void Fail(Entry& e, const std::string& path);
  Object* EntryObject(const Entry& e) const;

  std::string _root;
  FileReader _reader;
  bool _reportToLog = true;
  bool _installed = false;
  std::map<std::string, std::unique_ptr<Entry>> _entries;  // by normalised path
  std::vector<std::string> _building;                     // templates being built, outermost first
  std::set<std::string> _reportedMissing;
};
