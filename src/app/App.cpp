#include "app/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/demos/FigureViewer.h"
#include "app/demos/Showcase.h"
#include "app/demos/PropViewer.h"
#include "app/NavBake.h"
#include "app/Runners.h"
#include "app/Session.h"
#include "app/StopSignals.h"
#include "characters/VoxelColor.h"
#include "flow/GameConfig.h"
#include "flow/GameManager.h"
#include "flow/Index.h"
#include "flow/LevelColorCheck.h"
#include "flow/Loader.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Validate.h"
#include "app/LayoutCheck.h"

namespace {
// Scenes built in code rather than read from assets/scenes/.
void RegisterCodeScenes(Engine& engine) {
  engine.RegisterScene("Empty", [] {});
  RegisterShowcaseScene(engine);
  RegisterFigureViewerScene(engine);
  RegisterPropViewerScene(engine);
}
}  // namespace

int RunApp(const AppOptions& options, const std::function<void(Engine&)>& setUp) {
  // Without a sound card SDL would fail to open audio; headless runs use the driver
  // that plays into nothing, unless the caller chose one (a test may pick "disk").
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  RegisterAllTypes();
  StopSignals::Install();
  auto session = std::make_unique<Session>(options);
  if (int rc = session->Create(); rc >= 0) return rc;
  RegisterCodeScenes(session->engine());
  if (setUp) setUp(session->engine());
  return options.headless ? RunHeadless(*session) : RunOnScreen(std::move(session));
}

namespace {
// The start scene opens the game through its Loader, and its game manager names the
// config of levels; a scene without either would leave the game on its first screen.
void CheckStartScene(AssetDatabase& db, std::vector<std::string>& out) {
  GameObject* scene = db.ScenePrototype(kStartScene);
  if (!scene) return;  // missing (a folder of other data), or refused with its own lines
  const std::string file = std::string("scenes/") + kStartScene + ".json";
  if (!scene->GetComponentInChildren<Loader>(true))
    out.push_back(file + ": expected an object with a Loader (the start scene opens the game through it)");
  if (!scene->GetComponentInChildren<GameManager>(true))
    out.push_back(file + ": expected an object with a GameManager that names the game config");
  // The scenes the game goes on to: a missing one would leave the player on a black
  // screen when it is asked for (a refused one is listed with its own problems).
  for (const char* name : {Loader::kGameScene, GameManager::kDebugScene}) {
    const std::string other = std::string("scenes/") + name + ".json";
    if (!db.ScenePrototype(name) && db.ProblemsOf(other).empty())
      out.push_back(other + ": expected the scene '" + name + "' that the game opens, found none");
  }
}

void CheckContent(AssetDatabase& db, std::vector<std::string>& out) {
  CheckStartScene(db, out);
  CheckLevelList(db, out);
  CheckLevelColors(db, out);
  CheckColorSymbols(db, out);
  CheckBakedNavMeshes(db, out);
}
}  // namespace

// The config names its levels by file and the game builds each when it is first
// played, so the check that every entry is a level template is made here.
void CheckLevelList(AssetDatabase& db, std::vector<std::string>& out) {
  GameConfig* config = db.LoadByType<GameConfig>();
  const std::string file = std::string(GameConfig::StaticTypeName()) + ".json";
  if (!config) {
    // A folder without the game config (an empty one, or the wrong folder) holds no
    // game to play: that is a problem of its own, not "no problems".
    if (db.ProblemsOf(file).empty())
      out.push_back(file + ": expected the game config (the list of levels) in the folder, found none");
    return;  // refused, it is listed with its own lines
  }
  for (size_t i = 0; i < config->levels.size(); ++i) {
    const std::string& path = config->levels[i].asset;
    if (path.empty()) continue;
    const std::string place = file + ": levels[" + std::to_string(i) + "].asset: ";
    GameObject* root = db.LoadTemplate(path);
    if (!root) {
      if (db.ProblemsOf(path).empty()) out.push_back(place + "expected a level template file, found no '" + path + "'");
      continue;  // a refused level file is listed with its own problems
    }
    if (!root->GetComponent<Level>()) out.push_back(place + "expected a level template, '" + path + "' has no Level on its root");
  }
}

void CheckColorSymbols(AssetDatabase& db, std::vector<std::string>& out) {
  // Every colour file of the folder, wherever it sits (levels keep their own paints).
  std::vector<std::string> files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(db.root(), std::filesystem::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json")
      files.push_back(std::filesystem::relative(it->path(), db.root(), ec).generic_string());
  std::sort(files.begin(), files.end());
  std::vector<const VoxelColor*> colors;
  for (const std::string& f : files) {
    // Only data assets are loaded as such; a colour file with problems was listed already.
    if (db.ProblemsOf(f).empty())
      if (auto* c = dynamic_cast<VoxelColor*>(db.Load(f))) colors.push_back(c);
  }
  const Index* index = db.LoadByType<Index>();
  VoxelColor::CheckSymbols(colors, index ? index->rainbowSymbol : ColorSymbol::None, out);
}

int RunValidate(const AppOptions& options) {
  RegisterAllTypes();
  const std::string dir = options.validateDir.empty() ? AssetDatabase::DefaultRoot() : options.validateDir;
  return ValidateAssets(dir, std::cout, CheckContent);
}


int AppMain(const std::vector<std::string>& args) {
  CommandLineResult cl = ParseCommandLine(args);
  if (!cl.ok) return Fail(2, cl.error + "\n(run chromashot --help for the options)");
  switch (cl.options.command) {
    case AppOptions::Command::Help: std::fputs(HelpText().c_str(), stdout); return 0;
    case AppOptions::Command::Validate: return RunValidate(cl.options);
    case AppOptions::Command::BakeNav: return RunBakeNav(cl.options);
    case AppOptions::Command::LayoutCheck: return LayoutCheckMain(cl.options);
    case AppOptions::Command::Play: break;
  }
  return RunApp(cl.options);
}
