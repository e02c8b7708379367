/*
 * Checks the .json files below a folder and writes each problem, then a summary line, to `out`.
 * Files are gathered and sorted so that the report has a stable order, then passed one by one to a
 * single AssetDatabase, which the caller's extra checks also receive at the end. The result is 0
 * without problems, 1 with some and 2 if `dir` is not a folder.
 */
#include "platform/data/Validate.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/data/AssetDatabase.h"

namespace fs = std::filesystem;

int ValidateAssets(const std::string& dir, std::ostream& out, const ExtraChecks& extra) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    out << dir << ": not a folder\n";
    return 2;
  }
  std::vector<std::string> files;
  for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    // Relative paths with forward slashes: only a Layers.json directly in `dir` matches the name
    // looked for below.
    files.push_back(fs::relative(it->path(), dir, ec).generic_string());
  }
  std::sort(files.begin(), files.end());

  // Templates need an engine to hold their prototypes; use the running one or a
  // private one that goes away with everything it loaded.
  // The folder's Layers.json must not rename the layers of a game that is running.
  std::vector<std::string> layerNames;
  for (int l = 0; l < Layers::Count; ++l) layerNames.push_back(Layers::LayerToName(l));
  // Declared before the engine and the database, so it is destroyed after them and puts the names
  // back last, on either return.
  struct RestoreLayers {
    std::vector<std::string>& names;
    ~RestoreLayers() {
      for (int l = 0; l < Layers::Count; ++l) Layers::SetName(l, names[size_t(l)]);
    }
  } restore{layerNames};
  // Must come before `db`, so that the engine outlives the database.
  std::unique_ptr<Engine> own;
  if (!Engine::HasCurrent()) own = std::make_unique<Engine>();
  AssetDatabase db(dir, false);
  db.SetReportToLog(false);
  // Layer names first: templates name layers.
  if (std::find(files.begin(), files.end(), "Layers.json") != files.end()) {
    files.erase(std::find(files.begin(), files.end(), "Layers.json"));
    files.insert(files.begin(), "Layers.json");
  }

  size_t problems = 0, badFiles = 0;
  for (const std::string& f : files) {
    const std::vector<std::string> lines = db.Check(f);
    if (lines.empty()) continue;
    ++badFiles;
    problems += lines.size();
    for (const std::string& l : lines) out << l << "\n";
  }
  if (extra) {
    std::vector<std::string> lines;
    extra(db, lines);
    // The extra checks count as one bad file, however many lines they add.
    badFiles += lines.empty() ? 0 : 1;
    problems += lines.size();
    for (const std::string& l : lines) out << l << "\n";
  }
  if (badFiles == 0) {
    out << dir << ": " << files.size() << (files.size() == 1 ? " file" : " files") << ", no problems\n";
    return 0;
  }
  out << dir << ": " << problems << (problems == 1 ? " problem" : " problems") << " in " << badFiles << " of "
      << files.size() << (files.size() == 1 ? " file" : " files") << "\n";
  return 1;
}
