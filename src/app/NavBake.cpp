/*
 * Ties each level of the game config to a baked navigation file whose name comes from a hash of
 * the mesh's inputs, so a level whose inputs change asks for a different file. One pass over the
 * config yields the list of levels with their mesh data and hashes, and both the check and the
 * bake command walk it against the baked folder. The check only reports what is absent, unreadable
 * or left over. The command builds and writes what it cannot read, then deletes leftovers, but
 * only after a run with no failures.
 */
#include "app/NavBake.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "app/AllTypes.h"
#include "app/CommandLine.h"
#include "flow/GameConfig.h"
#include "flow/Index.h"
#include "flow/Level.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kRebake = "run `chromashot bake-nav` (docs/authoring.md)";

std::string BakedFile(uint64_t hash) { return std::string(kBakedNavFolder) + "/" + NavMeshCache::FileName(hash); }

// The .navtile files of the baked folder, by name.
std::set<std::string> BakedFiles(const std::string& root) {
  std::set<std::string> names;
  // A folder that does not exist sets the error code, so the loop never starts and the set is
  // empty.
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(root) / kBakedNavFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".navtile") names.insert(it->path().filename().string());
  return names;
}
}  // namespace

// Needs a current Engine, since the mesh data is created through it.
std::vector<LevelNavMesh> LevelNavMeshes(AssetDatabase& db, std::vector<std::string>* refused) {
  std::vector<LevelNavMesh> out;
  GameConfig* config = db.LoadByType<GameConfig>();
  if (!config) return out;  // missing, or refused with its own lines
  const Index* index = db.LoadByType<Index>();
  std::set<std::string> seen;
  for (const GameConfig::Entry& entry : config->levels) {
    // Entries naming A, B, A give A and B once each, so a shared level is neither baked nor
    // reported twice.
    if (entry.asset.empty() || !seen.insert(entry.asset).second) continue;
    GameObject* root = db.LoadTemplate(entry.asset);  // a refused file is listed with its own problems
    const Level* level = root ? root->GetComponent<Level>() : nullptr;
    // Covers both a template that did not load and one that loads without a Level component.
    if (!level && refused) refused->push_back(entry.asset);
    const NavMeshData* authored = level ? level->AuthoredNavMesh(index) : nullptr;
    if (!authored) continue;  // no surface to walk on: nothing to bake
    auto* data = Engine::Current().CreateAsset<NavMeshData>();
    // The data must be filled in before InputHash is taken, because the hash picks the file name.
    Level::DescribeNavMesh(*root, *authored, *data);
    out.push_back({entry.asset, data, data->InputHash()});
  }
  return out;
}

void CheckBakedNavMeshes(AssetDatabase& db, std::vector<std::string>& out) {
  std::set<std::string> used;
  for (const LevelNavMesh& l : LevelNavMeshes(db)) {
    const std::string file = BakedFile(l.hash);
    // Recorded before the read, so a damaged file is reported once as damaged and not again as
    // left over.
    used.insert(NavMeshCache::FileName(l.hash));
    std::vector<uint8_t> tile;
    std::string problem;
    if (NavMeshCache::ReadTile((fs::path(db.root()) / file).string(), l.hash, tile, problem)) continue;
    // With one level now hashing to H2 and only H1 in the folder, this adds a line for the absent
    // H2 and the loop below adds one for H1.
    if (problem.empty())
      out.push_back(l.file + ": its navigation mesh is not baked for its ground, obstacles and agent settings as they "
                    "are now (expected " + file + "); " + kRebake);
    else
      out.push_back(file + " (the navigation mesh of " + l.file + "): " + problem + "; " + kRebake);
  }
  for (const std::string& name : BakedFiles(db.root()))
    if (!used.count(name))
      out.push_back(std::string(kBakedNavFolder) + "/" + name +
                    ": no level of the game config is built from it (left by an earlier bake); " + kRebake +
                    ", which removes it");
}

// Returns 2 when the folder is not there, 1 when no mesh was found or any level failed, and 0
// otherwise.
int RunBakeNav(const AppOptions& options) {
  RegisterAllTypes();
  const std::string dir = options.validateDir.empty() ? AssetDatabase::DefaultRoot() : options.validateDir;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "chromashot bake-nav: %s: not a folder\n", dir.c_str());
    return 2;
  }
  // Declared before the database so that it is destroyed after it.
  std::unique_ptr<Engine> own;
  if (!Engine::HasCurrent()) own = std::make_unique<Engine>();
  AssetDatabase db(dir, false);
  db.SetReportToLog(false);
  db.LoadLayers();  // templates name layers
  std::vector<std::string> refused;
  const std::vector<LevelNavMesh> levels = LevelNavMeshes(db, &refused);
  int failed = 0;
  for (const std::string& file : refused) {
    std::fprintf(stderr, "%s: not a level template that loads (run `chromashot validate`)\n", file.c_str());
    ++failed;
  }
  // Refused files alone also leave the list empty; they have been printed already and lead to exit
  // status 1 at the end.
  if (levels.empty() && failed == 0) {
    std::fprintf(stderr, "chromashot bake-nav: %s: no level of its game config has a navigation mesh\n", dir.c_str());
    return 1;
  }
  std::set<std::string> used;
  for (const LevelNavMesh& l : levels) {
    const std::string file = BakedFile(l.hash);
    const std::string path = (fs::path(dir) / file).string();
    used.insert(NavMeshCache::FileName(l.hash));
    std::vector<uint8_t> tile;
    std::string problem;
    // The reason for a failed read is not printed here: an absent or damaged file is simply built
    // again and written to the same path.
    if (NavMeshCache::ReadTile(path, l.hash, tile, problem)) {
      std::printf("%s: %s up to date\n", l.file.c_str(), file.c_str());
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!NavMeshCache::BuildNow(l.data->InputFromBoxes(), l.data->settings, tile, error)) {
      std::fprintf(stderr, "%s: its navigation mesh cannot be built: %s\n", l.file.c_str(), error.c_str());
      ++failed;
      continue;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!NavMeshCache::WriteTile(path, l.hash, tile, error)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      ++failed;
      continue;
    }
    std::printf("%s: %s baked (%zu bytes, %.1f ms)\n", l.file.c_str(), file.c_str(), tile.size(), ms);
  }
  // A file no level asks for any more would ship for nothing.
  if (failed == 0)
    for (const std::string& name : BakedFiles(dir))
      if (!used.count(name)) {
        // A refused level adds no hash to the used set, so its good file would look unused; that
        // is why one failure holds back every removal.
        fs::remove(fs::path(dir) / kBakedNavFolder / name, ec);
        std::printf("%s/%s: removed (no level uses it)\n", kBakedNavFolder, name.c_str());
      }
  return failed ? 1 : 0;
}
