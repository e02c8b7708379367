// A folder of files under the system's temporary directory for a test that reads a
// tree from disk (validation, asset loading); removed again when it goes out of scope.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

struct TempFolder {
  std::filesystem::path dir;
  // `name` keeps the folders of different test programs apart; files maps a path
  // under the folder to its text.
  TempFolder(const std::string& name, const std::map<std::string, std::string>& files)
      : dir(std::filesystem::temp_directory_path() / ("cs_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    for (const auto& [path, text] : files) {
      std::filesystem::create_directories((dir / path).parent_path());
      std::ofstream(dir / path) << text;
    }
  }
  ~TempFolder() { std::filesystem::remove_all(dir); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};
