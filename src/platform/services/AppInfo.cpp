/*
 * Reports the build version, passes the frame rate through to the current engine, and holds the
 * save folder's path, which is worked out on first request and kept until another is set.
 */
#include "platform/services/AppInfo.h"

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/services/PrefsStore.h"

#ifndef CHROMASHOT_VERSION
#define CHROMASHOT_VERSION "0.0.0"
#endif

namespace {
std::string g_dataPath;

std::string DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A variable that is set but empty counts as missing.
  if (xdg && *xdg) return std::string(xdg) + "/chromashot/";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/chromashot/";
  return "chromashot-data/";  // no home at all: beside the working directory
}
}  // namespace

const char* Application::version() { return CHROMASHOT_VERSION; }

int Application::targetFrameRate() { return Engine::Current().targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Engine::Current().SetTargetFrameRate(fps); }

const std::string& Application::persistentDataPath() {
  // Empty means no folder is chosen, which is how setting an empty path brings the default back.
  if (g_dataPath.empty()) g_dataPath = DefaultDataPath();
  return g_dataPath;
}

void Application::SetPersistentDataPath(const std::string& path) {
  g_dataPath = path;
  if (!g_dataPath.empty() && g_dataPath.back() != '/') g_dataPath += '/';
  // Runs after the new path is in place, so preferences loaded from here on come from the new
  // folder.
  PrefsStore::Unload();
}
