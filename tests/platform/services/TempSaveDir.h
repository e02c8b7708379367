// A fresh save directory for one test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/services/AppInfo.h"

struct TempSaveDir {
  std::filesystem::path path;
  TempSaveDir() {
    // mkdtemp needs the six trailing X characters and overwrites them in place, hence the mutable
    // string.
    std::string templ = (std::filesystem::temp_directory_path() / "chromashot-test-XXXXXX").string();
    path = mkdtemp(templ.data());
    Application::SetPersistentDataPath(path.string());
  }
  ~TempSaveDir() {
    Application::SetPersistentDataPath("");
    // With an error code, a failed removal is reported here and ignored instead of throwing out of
    // the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string File(const std::string& name) const { return (path / name).string(); }
  std::string Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string; Exists tells the two apart.
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary | std::ios::trunc) << text;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path / name); }
};
