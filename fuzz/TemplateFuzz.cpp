// libFuzzer harness for the JSON data loader with every type the game registers (and
// the test types, which have every field kind). The input is one or more files
// separated by a line "---" (f0.json, f1.json ...), so nesting and references between
// files get explored too; any other path reads the game's own assets folder, so a
// mutated level may nest the real templates. f0.json is loaded as a template, a data
// asset and a scene, and whatever loads is instantiated, dumped and run for a frame.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AllTypes.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/FieldDump.h"
#include "platform/data/TestTypes.h"  // the test types: every field kind

namespace {
std::vector<std::string> SplitFiles(const std::string& input) {
  std::vector<std::string> files;
  size_t start = 0;
  for (;;) {
    const size_t sep = input.find("\n---\n", start);
    files.push_back(input.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos || files.size() >= 8) break;
    start = sep + 5;
  }
  return files;
}

// The game's asset files, read once (each input builds a fresh engine).
bool ReadGameAsset(const std::string& path, std::string& text) {
  static std::map<std::string, std::pair<bool, std::string>> cache;
  auto it = cache.find(path);
  if (it == cache.end()) {
    std::pair<bool, std::string> entry{false, {}};
    if (path.find("..") == std::string::npos) {
      std::ifstream in(AssetDatabase::DefaultRoot() + "/" + path, std::ios::binary);
      if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        entry = {true, ss.str()};
      }
    }
    it = cache.emplace(path, std::move(entry)).first;
  }
  text = it->second.second;
  return it->second.first;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterAllTypes();
  RegisterTestDataTypes();
  Log::SetSink([](LogLevel, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> files = SplitFiles(std::string(reinterpret_cast<const char*>(data), size));
  Engine engine;
  AssetDatabase* db = engine.AddSystem<AssetDatabase>("fuzz", true);
  db->SetFileReader([&](const std::string& path, std::string& text) {
    if (path == "colors/red.json") {
      text = R"({"type": "TestColor", "fields": {"color": [1, 0, 0]}})";
      return true;
    }
    if (path == "scenes/S.json") return false;
    for (size_t i = 0; i < files.size(); ++i)
      if (path == "f" + std::to_string(i) + ".json") {
        text = files[i];
        return true;
      }
    return ReadGameAsset(path, text);
  });
  if (GameObject* proto = db->LoadTemplate("f0.json")) {
    GameObject* a = Instantiate(proto);
    GameObject* b = Instantiate(proto);
    (void)DumpFieldsJson(a);
    (void)DumpFieldsJson(b);
  }
  if (Asset* asset = db->Load("f0.json")) (void)DumpFieldsJson(asset);
  engine.RunFrames(1, 0.02f);
  Layers::ResetToDefaults();
  return 0;
}
