// What the game knows about the application it runs in: name, version, platform,
// the target frame rate, and the folder where progress and logs are kept.
#pragma once

#include <string>

namespace Application {
inline constexpr const char* productName = "Chromashot";
// The build's version ("0.1.0"), from the project version.
const char* version();
inline constexpr bool isAndroid = false;
// Whether the game runs inside an authoring tool (never, for this build).
inline constexpr bool isEditor = false;

// The engine's target frame rate (60 by default).
int targetFrameRate();
void SetTargetFrameRate(int fps);

// The save directory: progress, settings and the analytics log. --save-dir sets it;
// otherwise $XDG_DATA_HOME/chromashot/, or ~/.local/share/chromashot/ without it.
// Always ends with '/'.
const std::string& persistentDataPath();
// An empty path goes back to the default. Stores that cache a file re-read it.
void SetPersistentDataPath(const std::string& path);
}  // namespace Application
